// engine/net/http_client_test.cpp
// The HTTP client against a real local server: bodies, failures, the limits a hostile
// host must not pass, concurrency, routines awaiting requests, and cleanup.
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/log/trace.h"
#include "engine/net/local_http_server.h"
#include "engine/script/routine.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::closedPort;

// Simulated time per frame; how long a frame really takes has no bearing on it.
constexpr double kFrame = 1.0 / 60;
constexpr auto kServerPatience = 10s;   // how long a held handler waits before giving up

// A latch the test opens and server handlers wait on (for at most kServerPatience).
class Gate {
public:
    // There is no way to close it again, so once open, later waits return at once.
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    // False when patience ran out. The limit lets a server thread come back even if a failed test
    // never opened the gate.
    bool wait() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, kServerPatience, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Each test gets its own server and its own World, so request numbers, trace lines and hit counts
// start from nothing. Handlers run on the server's threads while the test drives frames on its
// own, which is why shared state sits behind a gate, a mutex or an atomic.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(local.bound());
        // The process id keeps test processes running side by side from sharing the file. Its text
        // can reach a response only if a file URL was really read.
        marker = fs::temp_directory_path() / ("shipyard-http-marker-" + std::to_string(::getpid()));
        std::ofstream(marker) << "SECRET-MARKER";
        // Routes are in place before the server starts, so no request can meet a half-filled
        // table.
        addRoutes(local.server());
        local.start();
        world.emplace();
    }
    void TearDown() override {
        world.reset();   // closes curl's connections before the server goes
        // Handlers still waiting are let go now; otherwise they could hold up the shutdown for as
        // long as kServerPatience.
        halfGate.open();
        stallGate.open();
        local.stop();
        fs::remove(marker);
    }

    HttpClient& client() { return world->service<HttpClient>(); }
    std::string url(std::string_view path) const { return local.url(path); }

    // Runs frames until `done` holds or `wallSeconds` of real time have passed.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        // The deadline is in real time because the server is real: frames alone would rush by
        // before a reply came. The sleep gives the network a chance between frames. `done` is
        // tested before the clock, so a condition that already holds needs no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->frame(kFrame);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // False after ten real seconds, so a request that hangs fails its test instead of blocking the
    // run.
    bool finish(const std::shared_ptr<HttpRequest>& r) {
        return runUntil([&] { return r->isDone(); });
    }

    void addRoutes(httplib::Server& s) {
        // Short, so that idle kept connections do not occupy server threads for long.
        s.set_keep_alive_timeout(1);
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello feed", "text/plain");
        });
        s.Get("/bytes", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(binaryBody, "application/octet-stream");
        });
        s.Get("/png", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the data holds zero bytes, at which a plain C string
            // would end: 8 bytes of signature, 4 of chunk length and 4 of chunk type make 16.
            res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png");
        });
        s.Get("/jpeg", [](const httplib::Request&, httplib::Response& res) {
            // Again an explicit length, as the fifth byte is zero.
            res.set_content(std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), "image/jpeg");
        });
        // The number in the path becomes the status, so one route serves every status case.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        // The whole body is known here, so the reply announces its length; /chunked below is the
        // counterpart that does not.
        s.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            // The provider is called again with a growing offset until it reports done. For 100000
            // bytes that is 24 pieces of 4096 and a last one of 1696.
            res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string piece(std::min<std::size_t>(4096, total - offset), 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
        // The number is the count of redirects still to come: /hop/5 takes five of them before
        // /hop/0 answers.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) res.set_content("arrived", "text/plain");
            else res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Following this would put the marker's text into the body, which the test looks for.
        s.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file://" + marker.string());
        });
        s.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(local.port()) + "/file");
        });
        // Announces 100 bytes, sends 50, then drops the connection.
        s.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(std::string(50, 'y').data(), 50);
                return false;
            });
        });
        // Sends half of 2000 bytes, then holds the rest until the test opens halfGate.
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            // The first call, at offset 0, sends 1000 bytes at once; the second, at offset 1000,
            // blocks on the gate. Returning false drops the connection if the gate stays shut too
            // long.
            res.set_content_provider(2000, "text/plain", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset >= 1000 && !halfGate.wait()) return false;
                return sink.write(std::string(1000, 'h').data(), 1000);
            });
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // The result is ignored: the late answer is sent whether the gate opened or patience
            // ran out.
            stallGate.wait();
            res.set_content("late", "text/plain");
        });
        // Answers only once three requests are in at the same time.
        s.Get(R"(/gate/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Waiting gives the mutex back, so the other handlers can get in and count themselves.
            // If the client ran its requests one after another, the first would wait alone and end
            // with a 503.
            std::unique_lock lock(arrivalsMutex);
            ++arrivals;
            arrivalsChanged.notify_all();
            if (arrivalsChanged.wait_for(lock, kServerPatience, [&] { return arrivals >= 3; }))
                res.set_content("gate " + std::string(req.matches[1]), "text/plain");
            else
                res.status = 503;
        });
        s.Get("/counted", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("counted", "text/plain");
        });
    }

    testing::LocalHttpServer local;
    // Optional, so that a test or TearDown can close the world while the server is still running.
    std::optional<World> world;
    fs::path marker;
    Gate halfGate, stallGate;
    std::mutex arrivalsMutex;
    std::condition_variable arrivalsChanged;
    int arrivals = 0;
    // Atomic because server threads add to it while the test thread reads it.
    std::atomic<int> hits{0};
    // 768 bytes, each byte value three times. Zeros, line ends and bytes above 127 are all in
    // there, so any handling of the body as text would show.
    const std::string binaryBody = [] {
        std::string b;
        for (int i = 0; i < 3 * 256; ++i) b.push_back(static_cast<char>(i % 256));
        return b;
    }();
};

TEST_F(HttpClientTest, TextAndBytesArriveIntactAndAreTraced) {
    auto text = client().get(url("/text"));
    auto bytes = client().get(url("/bytes"));
    // No frame has run since get(), so nothing can be done yet.
    EXPECT_FALSE(text->isDone());
    ASSERT_TRUE(finish(text) && finish(bytes));

    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), "hello feed");
    EXPECT_EQ(text->progress(), 1.0f);
    ASSERT_EQ(bytes->bytes().size(), binaryBody.size());
    EXPECT_TRUE(std::equal(bytes->bytes().begin(), bytes->bytes().end(),
                           reinterpret_cast<const std::uint8_t*>(binaryBody.data())));

    // The lines are written inside get(), so they stand in the order of the calls, whichever reply
    // came first.
    auto lines = world->service<Trace>().events("http-get");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["url"], url("/text"));
    EXPECT_EQ(lines[1]["url"], url("/bytes"));
}

// A body that is no picture still hands over its bytes, and only `ok` says no. The 404 case has a
// text body, so it is refused and keeps its size as well.
TEST_F(HttpClientTest, PictureIsOfferedOnlyForPngOrJpegBodies) {
    struct Case {
        const char* path;
        bool picture;
    };
    for (const Case& c : {Case{"/png", true}, Case{"/jpeg", true}, Case{"/text", false}, Case{"/status/404", false}}) {
        auto r = client().getPicture(url(c.path));
        ASSERT_TRUE(finish(r)) << c.path;
        PictureBytes p = r->picture();
        EXPECT_EQ(p.ok, c.picture) << c.path;
        EXPECT_EQ(p.bytes.size(), r->text().size()) << c.path;
    }
}

// The expected text is the server's own status line with the line end cut off. 204 is below 400
// and so leaves the error empty.
TEST_F(HttpClientTest, ErrorStatusBecomesTheStatusLine) {
    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c : {Case{"/status/404", "HTTP/1.1 404 Not Found"}, Case{"/status/403", "HTTP/1.1 403 Forbidden"},
                          Case{"/status/500", "HTTP/1.1 500 Internal Server Error"}, Case{"/status/204", ""}}) {
        auto r = client().get(url(c.path));
        ASSERT_TRUE(finish(r)) << c.path;
        EXPECT_EQ(r->error(), c.error) << c.path;
    }
}

// Nothing listens on the port, so no reply ever sets a status and it stays 0. The failure may be
// known at once, yet it must show only after a frame.
TEST_F(HttpClientTest, RefusedConnectionFailsInALaterFrame) {
    const int port = closedPort();
    ASSERT_GT(port, 0);
    auto r = client().get("http://127.0.0.1:" + std::to_string(port) + "/feed.xml");
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r->error(), "");
    EXPECT_EQ(r->status(), 0);
    EXPECT_EQ(r->text(), "");
}

// These fail in different places, some for the form of the URL and some for the scheme, but all
// must come back through the usual frame as a done request with an error. The file URL names a
// file that exists, so the error cannot come from a missing one.
TEST_F(HttpClientTest, UnusableUrlsFailWithoutFetchingAnything) {
    for (std::string bad : {std::string(""), std::string("not a url"), std::string("http://"),
                            "file://" + marker.string(), std::string("ftp://127.0.0.1:1/x"),
                            std::string("gopher://127.0.0.1/")}) {
        auto r = client().get(bad);
        ASSERT_TRUE(finish(r)) << bad;
        EXPECT_NE(r->error(), "") << bad;
        EXPECT_EQ(r->text().find("SECRET-MARKER"), std::string::npos) << bad;
    }
}

// A body of exactly the cap passes and one byte more fails. The sized case can be refused by its
// announced length; the chunked ones announce nothing and depend on the count kept in onBody.
TEST_F(HttpClientTest, BodyOverItsCapIsCut) {
    struct Case {
        std::string path;
        std::size_t cap;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"/sized/1000", 1000, true},     {"/sized/1001", 1000, false},
        {"/chunked/1000", 1000, true},   {"/chunked/1001", 1000, false},   // no length announced
        {"/chunked/100000", 1000, false},
    };
    for (const Case& c : cases) {
        HttpLimits limits;
        limits.maxBodyBytes = c.cap;
        auto r = client().get(url(c.path), limits);
        ASSERT_TRUE(finish(r)) << c.path;
        if (c.ok) {
            EXPECT_EQ(r->error(), "") << c.path;
            EXPECT_EQ(r->text().size(), c.cap) << c.path;
        } else {
            EXPECT_EQ(r->error(), "response body over the limit of 1000 bytes") << c.path;
            // Not an exact size: the piece that would cross the cap is dropped whole, so how much
            // is left depends on how the network cut the data.
            EXPECT_LE(r->text().size(), c.cap) << c.path;
        }
    }
}

// One size tells the two caps apart: 1048577 bytes is one too many for text and well inside the 16
// MiB for pictures. The plain get() must behave as getText().
TEST_F(HttpClientTest, TextCapIsOneMebibyteAndPictureCapIsSixteen) {
    const std::string justOver = "/chunked/" + std::to_string(HttpLimits::kTextBodyBytes + 1);
    auto text = client().getText(url(justOver));
    auto picture = client().getPicture(url(justOver));
    auto plain = client().get(url(justOver));
    ASSERT_TRUE(finish(text) && finish(picture) && finish(plain));
    EXPECT_EQ(text->error(), "response body over the limit of 1048576 bytes");
    EXPECT_EQ(plain->error(), text->error());
    EXPECT_EQ(picture->error(), "");
    EXPECT_EQ(picture->text().size(), HttpLimits::kTextBodyBytes + 1);
}

// /hop/5 needs exactly the five redirects allowed, /hop/6 one more. The loop has no end of its
// own, so the limit alone stops it.
TEST_F(HttpClientTest, AtMostFiveRedirectsAreFollowed) {
    auto five = client().get(url("/hop/5"));
    auto six = client().get(url("/hop/6"));
    auto loop = client().get(url("/loop"));
    ASSERT_TRUE(finish(five) && finish(six) && finish(loop));
    EXPECT_EQ(five->error(), "");
    EXPECT_EQ(five->text(), "arrived");
    EXPECT_NE(six->error(), "");
    EXPECT_NE(loop->error(), "");
}

// The first URL is plain http and acceptable, so this covers the separate check on redirect
// targets.
TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    for (const char* path : {"/to-file", "/to-ftp"}) {
        auto r = client().get(url(path));
        ASSERT_TRUE(finish(r)) << path;
        EXPECT_NE(r->error(), "") << path;
        EXPECT_EQ(r->text().find("SECRET-MARKER"), std::string::npos) << path;
    }
}

// 50 of the announced 100 bytes arrive. They stay readable, so a caller has to look at the error
// and not just at the text.
TEST_F(HttpClientTest, TruncatedBodyIsAnError) {
    auto r = client().get(url("/truncated"));
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r->error(), "");
    EXPECT_EQ(r->text().size(), 50u);
}

TEST_F(HttpClientTest, SlowResponseShowsProgressAndFinishesInALaterFrame) {
    auto r = client().get(url("/half"));
    // Half is 1000 of the 2000 announced bytes; the gate keeps the rest back, so progress stops
    // there.
    ASSERT_TRUE(runUntil([&] { return r->progress() >= 0.5f; }));
    const auto halfFrame = world->frameCount();
    for (int i = 0; i < 5; ++i) world->frame(kFrame);   // the frame loop goes on meanwhile
    EXPECT_FALSE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 0.5f);
    halfGate.open();
    ASSERT_TRUE(finish(r));
    // The five frames ran with the gate shut, so the end has to show in a frame after them.
    EXPECT_GT(world->frameCount(), halfFrame + 5);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), std::string(1000, 'h') + std::string(1000, 'h'));
    EXPECT_EQ(r->progress(), 1.0f);
}

// 0.2 s is far below the handler's ten-second patience, so the client's timeout ends the request
// and not the late answer.
TEST_F(HttpClientTest, TotalTimeoutEndsAStalledRequest) {
    HttpLimits limits;
    limits.totalTimeoutSeconds = 0.2;
    auto r = client().get(url("/stall"), limits);
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r->error(), "");
    EXPECT_NE(r->text(), "late");
}

TEST_F(HttpClientTest, SeveralRequestsRunAtOnce) {
    std::vector<std::shared_ptr<HttpRequest>> rs;
    for (int i = 1; i <= 3; ++i) rs.push_back(client().get(url("/gate/" + std::to_string(i))));
    // Counted before any frame has run: a request is in flight from the moment get() returns.
    EXPECT_EQ(client().inFlight(), 3u);
    // Fifteen seconds outlast the server's ten, so requests run in turn would show up as a 503
    // error and not merely as a timeout here.
    ASSERT_TRUE(runUntil([&] { return rs[0]->isDone() && rs[1]->isDone() && rs[2]->isDone(); }, 15));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rs[i]->error(), "") << i;
        EXPECT_EQ(rs[i]->text(), "gate " + std::to_string(i + 1));
    }
    EXPECT_EQ(client().inFlight(), 0u);
}

// Awaits one request from a routine and keeps what it saw.
class Fetcher : public Component {
public:
    std::string url;
    std::string text;
    // 0 means the routine has not resumed yet; the test waits for it to change.
    std::uint64_t resumedInFrame = 0;

    Routine fetch() {
        // The local pointer lives in the routine's own frame, so the request outlasts the wait and
        // can be read afterwards.
        auto request = world().service<HttpClient>().get(url);
        co_await WaitFor(*request);
        text = request->text();
        resumedInFrame = world().frameCount();
    }

protected:
    void Start() override { StartRoutine(fetch()); }
};

TEST_F(HttpClientTest, RoutineResumesWhenItsRequestIsDone) {
    auto& o = world->CreateObject("fetcher");
    auto* f = o.AddComponent<Fetcher>();
    // Set after AddComponent, so the test counts on Start() running later, within a frame.
    f->url = url("/text");
    ASSERT_TRUE(runUntil([&] { return f->resumedInFrame != 0; }));
    EXPECT_EQ(f->text, "hello feed");
    // The request is made in one frame and can be seen as done in a later one at the earliest.
    EXPECT_GT(f->resumedInFrame, 1u);
}

TEST_F(HttpClientTest, DroppedRequestStillRunsToItsEnd) {
    // Watches the request without keeping it alive, so it shows exactly when the client lets go.
    std::weak_ptr<HttpRequest> watch;
    {
        auto r = client().get(url("/counted"));
        watch = r;
    }
    EXPECT_FALSE(watch.expired());   // the client keeps it
    ASSERT_TRUE(runUntil([&] { return client().inFlight() == 0; }));
    // With the transfer dropped, the last reference is gone too. The hit count then proves that
    // the server was really asked.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(hits.load(), 1);
}

// One request is still held by the test and the other by the client alone. Closing the world must
// finish the first with an error and free the second.
TEST_F(HttpClientTest, ClosingTheWorldCancelsUnfinishedRequests) {
    auto stalled = client().get(url("/stall"));
    auto dropped = client().get(url("/stall"));
    std::weak_ptr<HttpRequest> watch = dropped;
    dropped.reset();
    // One frame, so that the transfers have been driven before they are cancelled.
    world->frame(kFrame);
    world.reset();
    EXPECT_TRUE(stalled->isDone());
    EXPECT_EQ(stalled->error(), "request cancelled: the world closed");
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// With a frame wait, a loopback answer arrives within a few frames however fast the frames
// themselves run, as a headless run needs.
TEST_F(HttpClientTest, FrameWaitKeepsSimulatedTimeFromOutrunningTheNetwork) {
    client().setFrameWait(0.1);
    auto request = client().get(url("/text"));
    int frames = 0;
    // There is no sleep here, unlike in runUntil: only the client's own wait slows the loop. Five
    // frames of at most 100 ms leave half a second for a loopback reply, and the bound of 20 ends
    // the loop if the wait does not work.
    while (!request->isDone() && frames < 20) {
        world->frame(1.0 / 60);
        ++frames;
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_LE(frames, 5);
    EXPECT_EQ(request->text(), "hello feed");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Replies held for a replay: the game sees each one in the frame it is let through, not
// when the network delivered it, and one let through early is waited for; a recording
// learns each reply's number and URL in the frame the game saw it.
TEST_F(HttpClientTest, HeldRepliesArriveInTheFrameTheyAreLetThrough) {
    // Set before the requests so that neither can slip through. The client is new, so they are
    // numbers 1 and 2.
    client().holdReplies();
    auto first = client().get(url("/text"));
    auto second = client().get(url("/stall"));
    std::vector<std::pair<std::uint64_t, std::string>> seen;
    // Captures a local by reference. That holds because the client's destructor, which runs in
    // TearDown after `seen` is gone, does not call onReply.
    client().onReply = [&](std::uint64_t n, const std::string& u) { seen.emplace_back(n, u); };
    // The first reply is on the wire long before it is let through.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        world->frame(kFrame);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(first->isDone());
    EXPECT_TRUE(seen.empty());

    client().releaseReply(1);
    // One frame is enough, as the reply has been lying ready; the second request was not released
    // and stays unfinished.
    world->frame(kFrame);
    EXPECT_TRUE(first->isDone());
    EXPECT_EQ(first->text(), "hello feed");
    EXPECT_FALSE(second->isDone());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(std::uint64_t{1}, url("/text")));

    // Let through while the server still holds it: the frame waits for the network.
    client().releaseReply(2);
    // The gate needs a thread of its own, because the test thread will be blocked inside frame()
    // until the reply is in.
    std::thread opener([this] {
        std::this_thread::sleep_for(200ms);
        stallGate.open();
    });
    // A single call with no retry: the test passes only if this frame itself waits out the 200 ms.
    world->frame(kFrame);
    opener.join();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->text(), "late");
    EXPECT_EQ(seen.size(), 2u);
}

// A routed name reaches the server at its real address, and the request keeps its own URL.
TEST_F(HttpClientTest, RoutedHostConnectsElsewhereAndKeepsItsUrl) {
    // The rule names port 80 because that is what an http URL without a port means. The name is
    // never looked up; the connection goes to the local server's port instead.
    client().routeHost("promo.localhost:80", "127.0.0.1:" + std::to_string(local.port()));
    auto request = client().get("http://promo.localhost/text");
    ASSERT_TRUE(finish(request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "hello feed");
    EXPECT_EQ(request->url(), "http://promo.localhost/text");
}

}  // namespace
}  // namespace engine
