// engine/net/local_http_server.h
// For tests: a cpp-httplib server on 127.0.0.1 at a port the OS picks, run on a background
// thread. Add routes on server() before start(); stop() (or the destructor) ends it.
// Handlers that wait must wake up by themselves or be released before stop(), which
// waits for every handler to return.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace engine::testing {

class LocalHttpServer {
public:
    LocalHttpServer() : port_(server_.bind_to_any_port("127.0.0.1")) {}
    ~LocalHttpServer() { stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    bool bound() const { return port_ > 0; }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // Returns once the accept loop runs (stop() before that would be lost), or after 5 s.
    void start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

private:
    httplib::Server server_;
    int port_;
    std::thread thread_;
};

}  // namespace engine::testing
