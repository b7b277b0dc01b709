// engine/net/http_request.h
// One HTTP GET, as the game sees it: created by HttpClient::get, advanced by the client
// once a frame, read when isDone(). Awaitable from a routine: co_await WaitFor(*request).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "engine/net/picture_bytes.h"

namespace engine {

// Usage contract:
// - Everything is settled only once isDone() is true; before that text() holds what has
//   arrived so far. A request never completes inside the call that made it.
// - error() is empty on success. Otherwise it says what went wrong: the status line for
//   a status of 400 or more ("HTTP/1.1 404 Not Found"), curl's own text for transport
//   failures ("Failed to connect to 127.0.0.1 port 9 ...", "transfer closed with 50
//   bytes remaining to read", "Maximum (5) redirects followed"), "the reply ended inside
//   its headers" for a connection closed before the blank line that ends them, "response
//   body over the limit of N bytes" for a breached body cap, and "request cancelled: the
//   world closed" when the world went away first. Control bytes in it (a status line or a
//   host name can carry any) are written as \xNN. On failure text() keeps whatever had arrived
//   (an error page, a cut-off body); check error() before using it.
// - The game may drop its shared_ptr at any time; the transfer then finishes unobserved.
class HttpRequest {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Download progress 0..1: bytes received over the announced length (0 while the
    // length is unknown); 1 once done, whatever the outcome.
    float progress() const;
    const std::string& error() const { return error_; }
    // The HTTP status of the last response (after redirects), 0 when none arrived.
    long status() const { return status_; }

    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    // The body for the UI module's Texture::decode; ok only for a successful request
    // whose body starts like a PNG or JPEG.
    PictureBytes picture() const;

private:
    friend class HttpClient;
    explicit HttpRequest(std::string url, std::size_t maxBodyBytes)
        : url_(std::move(url)), maxBodyBytes_(maxBodyBytes) {}

    std::string url_;
    std::string body_;
    std::string error_;
    std::string statusLine_;   // of the latest response, without the line break
    std::size_t maxBodyBytes_;
    std::int64_t received_ = 0, expected_ = -1;   // expected_ -1: length not announced
    long status_ = 0;
    bool done_ = false;
    bool overLimit_ = false;
    bool headersEnded_ = false;   // the latest response's header block reached its blank line
};

}  // namespace engine
