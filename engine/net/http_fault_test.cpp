// engine/net/http_fault_test.cpp
// Replies cut off before their headers have ended: curl would take what came as a whole,
// empty response; the client must report them as failed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "engine/net/faulty_http_server.h"
#include "engine/net/http_client.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::FaultyHttpServer;

struct CutCase {
    const char* name;
    std::string sent;   // everything the host sends before it closes the connection
    bool ok;
    std::string body;   // on success
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class HttpCutOffTest : public ::testing::TestWithParam<CutCase> {
protected:
    FaultyHttpServer host;
    std::optional<World> world{std::in_place};

    void TearDown() override { world.reset(); }

    bool finish(const std::shared_ptr<HttpRequest>& r) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!r->isDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->frame(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

TEST_P(HttpCutOffTest, ReplyEndingBeforeItsHeadersAreCompleteFails) {
    const CutCase& c = GetParam();
    ASSERT_TRUE(host.bound());
    const std::string sent = c.sent;
    host.on("/feed", [sent](FaultyHttpServer::Connection& conn) { conn.send(sent); });
    auto r = world->service<HttpClient>().get(host.url("/feed"));
    ASSERT_TRUE(finish(r));
    if (c.ok) {
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->text(), c.body);
    } else {
        EXPECT_NE(r->error(), "") << "status " << r->status() << ", body \"" << r->text() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HttpCutOffTest,
    ::testing::Values(CutCase{"InsideTheStatusLine", "HTTP/1.1 20", false, ""},
                      CutCase{"AfterTheStatusLine", "HTTP/1.1 200 OK\r\n", false, ""},
                      CutCase{"InsideAHeader", "HTTP/1.1 200 OK\r\nContent-Ty", false, ""},
                      CutCase{"AfterAHeaderLine", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n", false, ""},
                      CutCase{"AfterAnInterimReply", "HTTP/1.1 100 Continue\r\n\r\n", false, ""},
                      CutCase{"InsideTheFinalReplyAfterAnInterimOne",
                              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", false, ""},
                      // Closing the connection is a sound end for a body without a length.
                      CutCase{"CompleteHeadersThenABodyToTheClose", "HTTP/1.1 200 OK\r\n\r\n<games/>", true, "<games/>"},
                      CutCase{"CompleteHeadersAndNoBody", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
