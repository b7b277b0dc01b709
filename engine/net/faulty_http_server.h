// engine/net/faulty_http_server.h
// For fault tests: an HTTP host on loopback that misbehaves on purpose. It speaks
// raw TCP, so a reply can stall, stop in the middle, be no HTTP at all or arrive a few
// bytes at a time. Each path has its behaviour; anything else gets a 404. stop() (or the
// destructor) wakes every stalled behaviour and waits for all of them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::testing {

class FaultyHttpServer {
public:
    // One accepted connection, handed to a behaviour after its request head was read.
    class Connection {
    public:
        Connection(FaultyHttpServer& host, int fd) : host_(host), fd_(fd) {}

        // False once the client has gone or the host is stopping.
        bool send(std::string_view bytes) {
            while (!bytes.empty()) {
                if (host_.stopping_) return false;
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (n <= 0) return false;
                bytes.remove_prefix(static_cast<std::size_t>(n));
            }
            return true;
        }
        // `bytes` in pieces of `chunk` with `gap` between them.
        bool trickle(std::string_view bytes, std::size_t chunk, std::chrono::milliseconds gap) {
            while (!bytes.empty()) {
                const std::size_t n = std::min(chunk, bytes.size());
                if (!send(bytes.substr(0, n)) || !pause(gap)) return false;
                bytes.remove_prefix(n);
            }
            return true;
        }
        // Waits `d`; false when the host began stopping meanwhile.
        bool pause(std::chrono::milliseconds d) {
            std::unique_lock lock(host_.m_);
            return !host_.wake_.wait_for(lock, d, [&] { return host_.stopping_.load(); });
        }
        // Holds the connection open, silent, until the client gives up or the host stops.
        void stall() {
            while (!host_.stopping_) {
                pollfd p{fd_, POLLIN, 0};
                char scratch[512];
                if (::poll(&p, 1, 50) > 0 && ::recv(fd_, scratch, sizeof scratch, 0) <= 0) return;
            }
        }
        // Ends the connection with a reset instead of an orderly close.
        void reset() {
            linger l{1, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        const std::string& path() const { return path_; }

    private:
        friend class FaultyHttpServer;
        FaultyHttpServer& host_;
        int fd_;
        std::string path_;
    };

    using Behaviour = std::function<void(Connection&)>;

    FaultyHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listen_, 16) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        accepter_ = std::thread([this] { acceptLoop(); });
    }
    ~FaultyHttpServer() { stop(); }
    FaultyHttpServer(const FaultyHttpServer&) = delete;
    FaultyHttpServer& operator=(const FaultyHttpServer&) = delete;

    bool bound() const { return port_ > 0; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(std::string_view path) const { return origin() + std::string(path); }

    void on(const std::string& path, Behaviour b) {
        std::lock_guard lock(m_);
        behaviours_[path] = std::move(b);
    }
    int hits(const std::string& path) const {
        std::lock_guard lock(m_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

    void stop() {
        if (!accepter_.joinable()) return;
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        wake_.notify_all();
        accepter_.join();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
        ::close(listen_);
    }

    // The start of a reply: status line and headers; `length` < 0 sends no Content-Length.
    static std::string head(int status, std::string_view type, long long length,
                            std::string_view extra = "") {
        const char* reason = status < 300 ? " OK" : status < 400 ? " Found" : " Failed";
        std::string out = "HTTP/1.1 " + std::to_string(status) + reason + "\r\n";
        if (!type.empty()) out += "Content-Type: " + std::string(type) + "\r\n";
        if (length >= 0) out += "Content-Length: " + std::to_string(length) + "\r\n";
        out += std::string(extra) + "Connection: close\r\n\r\n";
        return out;
    }
    static std::string reply(std::string_view type, std::string_view body) {
        return head(200, type, static_cast<long long>(body.size())) + std::string(body);
    }

private:
    void acceptLoop() {
        while (!stopping_ && port_ > 0) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        Connection c(*this, fd);
        if (readHead(fd, c.path_)) {
            Behaviour b;
            {
                std::lock_guard lock(m_);
                ++hits_[c.path_];
                if (auto it = behaviours_.find(c.path_); it != behaviours_.end()) b = it->second;
            }
            if (b) b(c);
            else c.send(head(404, "text/plain", 0));
        }
        ::close(fd);
    }

    // Reads up to the blank line that ends the request head and takes the path of its
    // request line; false when none came within 5 s.
    bool readHead(int fd, std::string& path) {
        std::string in;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (in.find("\r\n\r\n") == std::string::npos) {
            if (stopping_ || std::chrono::steady_clock::now() > deadline || in.size() > 65536) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            in.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t start = in.find(' '), end = in.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return false;
        path = in.substr(start + 1, end - start - 1);
        return true;
    }

    mutable std::mutex m_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::map<std::string, Behaviour> behaviours_;
    std::map<std::string, int> hits_;
    int listen_ = -1;
    int port_ = 0;
    std::thread accepter_;
    std::vector<std::thread> workers_;   // touched by the accept thread only, until stop()
};

}  // namespace engine::testing
