// engine/net/http_client.h
// HTTP GET for the game: a World service over libcurl's multi interface, advanced once a
// frame from a FrameStart hook, so the game sees no threads and no blocking calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/net/http_request.h"

namespace engine {

// What one request may cost. A breach ends the request with an error text.
struct HttpLimits {
    static constexpr std::size_t kTextBodyBytes = std::size_t{1} << 20;      // feeds
    static constexpr std::size_t kPictureBodyBytes = std::size_t{16} << 20;  // thumbnails
    static constexpr long kMaxRedirects = 5;   // fixed: a hostile host cannot raise it

    std::size_t maxBodyBytes = kTextBodyBytes;   // decoded body, redirects' bodies not counted
    // Wall-clock seconds. Anything under 1 ms counts as 1 ms: a request never runs unbounded.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
};

// Usage contract:
// - Only http and https are fetched, for the first URL and for every redirect; at most
//   kMaxRedirects redirects are followed.
// - Any number of requests run at once. The client keeps each one until it finishes,
//   whether or not the game still holds it.
// - Each get() writes an `http-get` trace line with the URL.
// - When the world closes, unfinished requests are cancelled (done, with an error).
class HttpClient final : public Service {
public:
    explicit HttpClient(World& world);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // get(url) is getText(url): the text cap and the client's timeouts.
    std::shared_ptr<HttpRequest> get(std::string url) { return getText(std::move(url)); }
    std::shared_ptr<HttpRequest> getText(std::string url);
    std::shared_ptr<HttpRequest> getPicture(std::string url);
    std::shared_ptr<HttpRequest> get(std::string url, const HttpLimits& limits);

    // Timeouts used by getText and getPicture (defaults 10 s and 30 s).
    void setTimeouts(double connectSeconds, double totalSeconds);
    const HttpLimits& defaults() const { return defaults_; }

    std::size_t inFlight() const { return transfers_.size(); }

    // A headless run simulates frames far faster than the wall clock, so a real transfer
    // would seem to take thousands of frames. With a wait set, each frame that has transfers
    // in flight waits up to that long (real time) for network activity first, so simulated
    // time runs no faster than the network. 0 (the default, and a window's) never waits.
    void setFrameWait(double seconds) { frameWaitMs_ = seconds > 0 ? static_cast<int>(seconds * 1000 + 0.5) : 0; }

    // Requests to `hostAndPort` ("promo.localhost:80") connect to `address` ("127.0.0.1:41234")
    // instead; the URL, and so everything the game keeps of it, stays as it was.
    void routeHost(const std::string& hostAndPort, const std::string& address);

    // Replies in the frames a recording says they came in. Requests are numbered from 1 in
    // the order they are made. Once held, a finished request stays unfinished for the game
    // until releaseReply(n); a released request that has not finished yet is waited for at
    // the next frame's start (its own time limits bound the wait).
    void holdReplies() { hold_ = true; }
    void releaseReply(std::uint64_t number) { released_.push_back(number); }
    // Told each request's number and URL in the frame the game sees it finish (a recording notes it).
    std::function<void(std::uint64_t number, const std::string& url)> onReply;

private:
    struct Transfer {
        void* easy;                        // CURL*
        std::shared_ptr<HttpRequest> request;
        std::unique_ptr<char[]> errorText;   // curl's detailed message, CURL_ERROR_SIZE bytes
        std::uint64_t number = 0;
        bool finished = false;             // the outcome is in the request; the game may not know yet
    };

    void poll();
    void collectFinished();
    bool released(const Transfer& t) const;
    void finish(Transfer& t, int curlCode);
    void release(Transfer& t);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* request);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* request);

    World& world_;
    void* multi_ = nullptr;   // CURLM*
    int hook_ = 0;
    int frameWaitMs_ = 0;
    void* routes_ = nullptr;   // curl_slist* of CONNECT_TO rules
    bool hold_ = false;
    std::vector<std::uint64_t> released_;
    std::uint64_t made_ = 0;
    HttpLimits defaults_;
    std::vector<Transfer> transfers_;
};

}  // namespace engine
