// ads/promo/local_promo_server_test.cpp
// The local promotion host: serving a folder read-only, filling in the feeds' placeholders,
// and refusing every path that would leave the folder, sent as raw requests so that no
// client tidies them first.
#include "ads/promo/local_promo_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/log.h"

namespace ads {
namespace {

namespace fs = std::filesystem;

// Serves a per-test temporary folder through a LocalPromoServer and checks status and body as they
// come off a plain TCP socket. The fixture builds the folder in SetUp and deletes it in TearDown;
// each server is a local of its test body, so it is destroyed, and thereby stopped, before the
// files it serves are removed. rawRequest reports a connection or send that fails as status 0, and
// the last test uses that to tell a closed port from a refusal.
struct RawReply {
    int status = 0;   // 0: no answer
    std::string body;
};

// One request line sent as written, the reply read to the end.
RawReply rawRequest(int port, const std::string& method, const std::string& target) {
    RawReply out;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each recv to five seconds, so a server that accepts but never replies fails the test
    // rather than hanging it.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return out;
    }
    // "Connection: close" makes the server end the connection after its reply, and that end is
    // what stops the read loop below. The explicit zero length tells the server that no body
    // follows a POST or PUT.
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return out;
    }
    std::string reply;
    char buf[4096];
    // recv gives 0 when the peer closes and -1 on an error or timeout; both end the loop, and
    // whatever arrived before is still parsed.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    // The prefix is nine characters long, so "HTTP/1.1 404 Not Found" yields "404". A reply that
    // starts otherwise leaves the status at 0.
    if (reply.rfind("HTTP/1.1 ", 0) == 0) out.status = std::stoi(reply.substr(9, 3));
    const std::size_t body = reply.find("\r\n\r\n");
    if (body != std::string::npos) out.body = reply.substr(body + 4);
    return out;
}

// A folder to serve, beside a secret that must never be served, with symlinks both ways.
class LocalPromoServerTest : public ::testing::Test {
protected:
    // The process id and test name keep test processes running side by side out of each other's
    // folders. `served` is built from `base`, so it must stay declared after it.
    fs::path base = fs::temp_directory_path() / ("shipyard-promo-server-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path served = base / "promo";

    void SetUp() override {
        // Leftovers under the same name would make create_symlink throw, since it does not replace
        // an existing entry.
        fs::remove_all(base);
        fs::create_directories(served / "feeds");
        write(base / "secret.txt", "SECRET-MARKER");
        write(served / "feeds" / "feed.xml",
              "<games><thumbURL>{{promoHost}}/pics/a.png</thumbURL><Link>{{storeHosts.google}}/app?id=x</Link>"
              "<Other>{{storeHosts.apple}} {{unknown}}</Other></games>");
        // The escape ends at P, which is no hex digit, so the file starts with byte 0x89 and then
        // "PNG". It holds a placeholder without being a feed.
        write(served / "raw.png", "\x89PNG {{promoHost}}");
        write(served / "inside.txt", "inside");
        fs::create_symlink(base / "secret.txt", served / "secret-link.txt");
        // Leads to the parent of the served folder, so /up/secret.txt reaches the secret without a
        // ".." segment. remove_all deletes the link itself and does not follow it round the loop.
        fs::create_directory_symlink(base, served / "up");
        fs::create_symlink(served / "inside.txt", served / "inside-link.txt");
    }
    void TearDown() override { fs::remove_all(base); }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

TEST_F(LocalPromoServerTest, ServesTheFolderOnLoopback) {
    LocalPromoServer server(served);
    ASSERT_TRUE(server.start());
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(server.origin(), "http://127.0.0.1:" + std::to_string(server.port()));

    const RawReply inside = rawRequest(server.port(), "GET", "/inside.txt");
    EXPECT_EQ(inside.status, 200);
    EXPECT_EQ(inside.body, "inside");
    EXPECT_EQ(rawRequest(server.port(), "GET", "/inside-link.txt").body, "inside") << "a symlink within the folder is fine";
    EXPECT_EQ(rawRequest(server.port(), "HEAD", "/inside.txt").status, 200);
    EXPECT_EQ(rawRequest(server.port(), "GET", "/nothing-here.xml").status, 404);
    EXPECT_EQ(rawRequest(server.port(), "GET", "/feeds").status, 404) << "no folder listings";
}

TEST_F(LocalPromoServerTest, IsReadOnly) {
    LocalPromoServer server(served);
    ASSERT_TRUE(server.start());
    // Refused either way: 405 from our handler, or 400 where this HTTP library version turns
    // down a body-carrying request before any handler runs.
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
        int status = rawRequest(server.port(), method, "/inside.txt").status;
        EXPECT_TRUE(status == 405 || status == 400) << method << " got " << status;
    }
    // Shows that none of the refused methods changed or removed the file.
    EXPECT_EQ(rawRequest(server.port(), "GET", "/inside.txt").body, "inside");
}

TEST_F(LocalPromoServerTest, FillsInThePlaceholdersOfFeedsOnly) {
    // Pairs that each start with a string become one JSON object. "n" holds a number, which the
    // server must tolerate although only strings can fill a placeholder; the "&" in the apple
    // value must come out as "&amp;" to keep the feed well-formed.
    LocalPromoServer server(served, {{"google", "https://play.example.com"}, {"apple", "https://a&b.example.com"}, {"n", 3}});
    ASSERT_TRUE(server.start());
    EXPECT_EQ(rawRequest(server.port(), "GET", "/feeds/feed.xml").body,
              "<games><thumbURL>" + server.origin() + "/pics/a.png</thumbURL><Link>https://play.example.com/app?id=x</Link>"
              "<Other>https://a&amp;b.example.com {{unknown}}</Other></games>");
    EXPECT_EQ(rawRequest(server.port(), "GET", "/raw.png").body, "\x89PNG {{promoHost}}");
}

TEST_F(LocalPromoServerTest, RefusesEveryPathThatLeavesTheFolder) {
    LocalPromoServer server(served);
    ASSERT_TRUE(server.start());
    // 403 is expected for a path refused by its form or by where it leads, 404 for one that is
    // allowed but names no file. The encoded rows decode to ".." and "/", so a check made before
    // decoding would miss them.
    const struct {
        const char* target;
        int status;
    } cases[] = {
        {"/../secret.txt", 403},
        {"/feeds/../../secret.txt", 403},
        {"/%2e%2e/secret.txt", 403},
        {"/feeds/%2E%2E%2F%2E%2E%2Fsecret.txt", 403},
        {"/..%5csecret.txt", 404},   // a backslash is a plain file-name character here
        {"//etc/passwd", 403},
        {"/./inside.txt", 403},
        {"/secret-link.txt", 403},
        {"/up/secret.txt", 403},
        {"/inside.txt%00.png", 403},
        {"/", 404},
        {"/feeds/", 404},
    };
    for (const auto& c : cases) {
        const RawReply r = rawRequest(server.port(), "GET", c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        // Checked apart from the status, so a refusal that still carried the file's text would
        // fail too.
        EXPECT_EQ(r.body.find("SECRET-MARKER"), std::string::npos) << c.target;
    }
}

TEST_F(LocalPromoServerTest, AMissingFolderFailsToStartWithOneErrorLine) {
    engine::LogCapture log;
    LocalPromoServer server(base / "no-such-folder");
    EXPECT_FALSE(server.start());
    EXPECT_EQ(server.port(), 0);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], server.error());
    EXPECT_NE(server.error().find("no-such-folder"), std::string::npos) << server.error();
}

TEST_F(LocalPromoServerTest, StopClosesThePort) {
    LocalPromoServer server(served);
    ASSERT_TRUE(server.start());
    // Copied first, because the request after stop() needs the number the server had while
    // running.
    const int port = server.port();
    server.stop();
    server.stop();
    EXPECT_EQ(rawRequest(port, "GET", "/inside.txt").status, 0);
}

}  // namespace
}  // namespace ads
