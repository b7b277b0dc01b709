// engine/net/http_client.cpp
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <string_view>

#include "engine/log/log.h"
#include "engine/log/trace.h"

namespace engine {
namespace {

// curl_global_init must not race other curl calls; once per process, before the first use.
void initCurlOnce() {
    // The static local gives one initialisation even when two threads arrive together; every later
    // client passes through without calling curl again.
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)rc;
}

// Error texts quote the server (its status line) and the URL (curl names the host); they
// are kept printable and short, as they end up in log lines.
constexpr std::size_t kErrorBytes = 300;

// curl reads 0 as "no timeout"; a limit we set is never that.
long toMillis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

// The header keeps curl's handles as void* so that its includers need no curl header; these two
// casts turn them back.
CURL* asEasy(void* p) { return static_cast<CURL*>(p); }
CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

// The options that keep a request inside its limits; false when curl refused one of them,
// in which case the request must not run.
bool applyLimits(CURL* easy, const HttpLimits& limits) {
    // The chain stops at the first option curl refuses. The protocol list is set twice because the
    // first URL and redirect targets are checked separately. The size option lets curl give up on
    // an announced length; onBody counts the bytes that really arrive, so a body with no announced
    // length is capped as well.
    return curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpLimits::kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMillis(limits.connectTimeoutSeconds)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMillis(limits.totalTimeoutSeconds)) == CURLE_OK;
}

}  // namespace

// Transfers move forward in the FrameStart hook, so an outcome shows at the start of a frame and
// not inside get().
HttpClient::HttpClient(World& world) : world_(world) {
    initCurlOnce();
    multi_ = curl_multi_init();
    hook_ = world_.addHook(Phase::FrameStart, [this] { poll(); });
}

// The hook goes first, so that poll() cannot run on a client being taken apart. Each easy handle
// must leave the multi handle before that is cleaned up, and the route list is freed last because
// the easy handles point into it. Requests the game still holds are marked done, so nobody waits
// on them for ever.
HttpClient::~HttpClient() {
    world_.removeHook(hook_);
    for (auto& t : transfers_) {
        release(t);
        // This also replaces the outcome of a held reply that had finished but was not yet let
        // through.
        t.request->error_ = "request cancelled: the world closed";
        t.request->done_ = true;
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
    curl_slist_free_all(static_cast<curl_slist*>(routes_));
}

void HttpClient::routeHost(const std::string& hostAndPort, const std::string& address) {
    routes_ = curl_slist_append(static_cast<curl_slist*>(routes_), (hostAndPort + ":" + address).c_str());
}

// getText and getPicture copy these values when called, so requests already running keep their old
// timeouts.
void HttpClient::setTimeouts(double connectSeconds, double totalSeconds) {
    defaults_.connectTimeoutSeconds = connectSeconds;
    defaults_.totalTimeoutSeconds = totalSeconds;
}

std::shared_ptr<HttpRequest> HttpClient::getText(std::string url) {
    HttpLimits limits = defaults_;
    limits.maxBodyBytes = HttpLimits::kTextBodyBytes;
    return get(std::move(url), limits);
}

std::shared_ptr<HttpRequest> HttpClient::getPicture(std::string url) {
    HttpLimits limits = defaults_;
    limits.maxBodyBytes = HttpLimits::kPictureBodyBytes;
    return get(std::move(url), limits);
}

// Starts a request without waiting for it. Every path, failures included, ends with an entry in
// transfers_, so poll() reports them all in the same way and the caller gets a usable pointer.
std::shared_ptr<HttpRequest> HttpClient::get(std::string url, const HttpLimits& limits) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(url), limits.maxBodyBytes));
    world_.service<Trace>().write("http-get", {{"url", request->url()}});

    // The number is taken before anything can fail, so a failed start still uses one up and later
    // numbers match the order of calls. The error buffer is on the heap because curl keeps its
    // address while the Transfer itself moves about in the vector.
    Transfer t{nullptr, request, std::make_unique<char[]>(CURL_ERROR_SIZE), ++made_};
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
        // Reported at the next poll, like every other outcome.
        request->error_ = "could not start the request";
        t.finished = true;
        transfers_.push_back(std::move(t));
        return request;
    }
    t.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");   // every encoding curl can decode
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Shipyard");
    if (routes_) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, static_cast<curl_slist*>(routes_));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
    // curl holds a bare pointer here; the Transfer's shared_ptr keeps the request alive until the
    // handle is released.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    if (!applyLimits(easy, limits)) {
        request->error_ = "could not restrict the request to http and https";
        // The handle has not joined the multi handle yet, so it is cleaned up directly and not
        // through release().
        curl_easy_cleanup(easy);
        t.easy = nullptr;
        t.finished = true;
    } else if (curl_multi_add_handle(asMulti(multi_), easy) != CURLM_OK) {
        request->error_ = "could not start the request";
        curl_easy_cleanup(easy);
        t.easy = nullptr;
        t.finished = true;
    }
    transfers_.push_back(std::move(t));
    return request;
}

// One frame's work: let curl move data, record finished transfers, wait for released replies when
// held, then show the results to the game and drop the entries that are done.
void HttpClient::poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    // curl_multi_poll returns early on network activity, and the second perform takes in what
    // came. Held mode skips this, as it has its own wait below.
    if (frameWaitMs_ > 0 && running > 0 && !hold_) {
        curl_multi_poll(asMulti(multi_), nullptr, 0, frameWaitMs_, nullptr);
        curl_multi_perform(asMulti(multi_), &running);
    }
    collectFinished();
    // Held: what is due this frame has to be here, however long the network takes.
    auto dueAndRunning = [this] {
        return std::any_of(transfers_.begin(), transfers_.end(), [this](const Transfer& t) { return !t.finished && released(t); });
    };
    // Each turn waits at most 100 ms. collectFinished() has to run inside the loop, since it is
    // what sets `finished` and so ends the wait.
    while (hold_ && dueAndRunning()) {
        curl_multi_poll(asMulti(multi_), nullptr, 0, 100, nullptr);
        curl_multi_perform(asMulti(multi_), &running);
        collectFinished();
    }
    for (auto& t : transfers_) {
        HttpRequest& r = *t.request;
        // While held, a finished transfer that was not released stays in the list and is looked at
        // again next frame. onReply runs in the middle of this walk, so it must not start
        // requests: get() appends to the same vector.
        if (t.finished && (!hold_ || released(t))) {
            r.done_ = true;
            if (onReply) onReply(t.number, r.url());
        }
        // A finished transfer has no handle left to ask. For a running one, curl gives a length of
        // -1 while the size is unknown.
        if (!t.easy) continue;
        curl_off_t got = 0, length = -1;
        curl_easy_getinfo(asEasy(t.easy), CURLINFO_SIZE_DOWNLOAD_T, &got);
        curl_easy_getinfo(asEasy(t.easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        r.received_ = got;
        r.expected_ = length;
    }
    std::erase_if(transfers_, [this](const Transfer& t) {
        if (!t.request->done_) return false;
        // The number has served its purpose; dropping it keeps released_ from growing over a long
        // replay.
        std::erase(released_, t.number);
        return true;
    });
}

void HttpClient::collectFinished() {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message dies with its handle: copy what we need before finishing.
        void* easy = msg->easy_handle;
        const int result = msg->data.result;
        // finish() clears `easy`, so a handle matches one transfer at most.
        for (auto& t : transfers_)
            if (t.easy == easy) finish(t, result);
    }
}

// A number may be released before its request is made; it stays listed until poll() drops that
// transfer.
bool HttpClient::released(const Transfer& t) const {
    return std::find(released_.begin(), released_.end(), t.number) != released_.end();
}

// Turns curl's result into the request's error text; no branch taken means success. The limit is
// tested first because a body cut by onBody reaches us as a plain write error, which would hide
// the reason. The status comes last, since it means something only after a complete reply.
void HttpClient::finish(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    curl_easy_getinfo(asEasy(t.easy), CURLINFO_RESPONSE_CODE, &r.status_);
    const auto code = static_cast<CURLcode>(curlCode);
    if (r.overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.error_ = "response body over the limit of " + std::to_string(r.maxBodyBytes_) + " bytes";
    } else if (code != CURLE_OK) {
        // The buffer starts zeroed, so an empty one means curl left no detail and its general text
        // for the code is used.
        r.error_ = escapedForLog(t.errorText[0] ? t.errorText.get() : curl_easy_strerror(code), kErrorBytes, true);
    } else if (!r.headersEnded_) {
        // curl takes a close inside the headers for the end of an empty reply.
        r.error_ = "the reply ended inside its headers";
    } else if (r.status_ >= 400) {
        r.error_ = r.statusLine_.empty() ? "HTTP " + std::to_string(r.status_) : escapedForLog(r.statusLine_, kErrorBytes, true);
    }
    release(t);
    t.finished = true;
}

// May be called twice: the null handle marks the work as done. Removal from the multi handle has
// to come before cleanup.
void HttpClient::release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(asMulti(multi_), asEasy(t.easy));
    curl_easy_cleanup(asEasy(t.easy));
    t.easy = nullptr;
}

std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* request) {
    auto& r = *static_cast<HttpRequest*>(request);
    const std::size_t n = size * count;
    // body_ never grows past the cap, so the subtraction cannot wrap. With a cap of 1000 and 996
    // bytes held, a piece of 4 fits and one of 5 is refused whole, leaving the body at 996.
    if (n > r.maxBodyBytes_ - r.body_.size()) {
        r.overLimit_ = true;
        return 0;   // anything short of n aborts the transfer
    }
    r.body_.append(data, n);
    return n;
}

// curl calls this once per header line, for redirect replies too. Each status line starts the
// record afresh, so what finish() sees belongs to the last reply.
std::size_t HttpClient::onHeader(char* data, std::size_t size, std::size_t count, void* request) {
    auto& r = *static_cast<HttpRequest*>(request);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        r.statusLine_.assign(line.substr(0, 200));
        r.headersEnded_ = false;
    } else if (line == "\r\n" || line == "\n") {
        r.headersEnded_ = true;
    }
    return n;
}

}  // namespace engine
