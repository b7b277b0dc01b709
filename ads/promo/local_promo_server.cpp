// ads/promo/local_promo_server.cpp
#include "ads/promo/local_promo_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "engine/log/log.h"

namespace ads {
namespace {

namespace fs = std::filesystem;

// The largest file served; the feeds and pictures are a few KB.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

// The file a request path names inside `root` (canonical). Refused: "", "." or ".."
// segments, a NUL, or a target outside the folder once every symlink is resolved. A path
// ending in "/" names a folder, which is not listed.
enum class Lookup { found, refused, missing };

Lookup locate(const fs::path& root, const std::string& requestPath, fs::path& out) {
    if (requestPath.empty() || requestPath.front() != '/' || requestPath.find('\0') != std::string::npos)
        return Lookup::refused;
    if (requestPath.back() == '/') return Lookup::missing;
    fs::path relative;
    // "/a/b.xml" gives "a", then "b.xml"; `end` is then 8, the path's length, and `start` becomes
    // 9, which ends the loop. "/a//b" yields an empty segment and is refused.
    for (std::size_t start = 1; start <= requestPath.size();) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string::npos) end = requestPath.size();
        const std::string segment = requestPath.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return Lookup::refused;
        relative /= segment;
        start = end + 1;
    }
    std::error_code ec;
    // canonical() needs an existing target, so a name that is not there ends as missing.
    const fs::path real = fs::canonical(root / relative, ec);
    if (ec) return Lookup::missing;
    // Compares whole path components: with root /srv/promo, the target /srv/promo-old/x differs at
    // the third component, where a plain string prefix test would accept it.
    const auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r != root.end()) return Lookup::refused;
    if (!fs::is_regular_file(real, ec)) return Lookup::missing;
    out = real;
    return Lookup::found;
}

std::string contentType(const fs::path& file) {
    std::string ext = file.extension().string();
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".xml") return "application/xml";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// A single pass over the input, so the ampersand of an inserted escape is not escaped again: "a&b"
// becomes "a&amp;b".
std::string xmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string substituted(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        const std::string token = "{{" + key + "}}";
        // The search resumes behind the inserted value; otherwise a value containing its own token
        // would be replaced forever.
        for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

}  // namespace

struct LocalPromoServer::Impl {
    fs::path folder;
    fs::path root;   // canonical, set by start()
    std::map<std::string, std::string> values;   // placeholder name -> XML-escaped value
    httplib::Server server;
    std::thread thread;
    // Stays 0 until start() has bound a port, and returns to 0 when binding fails.
    int port = 0;
    std::string addressedAs;
    bool used = false;   // an httplib server listens once
    std::string error;

    void serve(const httplib::Request& req, httplib::Response& res) const {
        fs::path file;
        switch (locate(root, req.path, file)) {
            case Lookup::refused: res.status = 403; res.set_content("refused\n", "text/plain"); return;
            case Lookup::missing: res.status = 404; res.set_content("not found\n", "text/plain"); return;
            case Lookup::found: break;
        }
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        std::ifstream in(file, std::ios::binary);
        // The size is known before any content is read, so an oversized file never fills memory.
        // It gets the same answer as a file that cannot be opened.
        if (ec || size > kMaxFileBytes || !in) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string type = contentType(file);
        // Other types are sent byte for byte, since a replacement inside a picture would corrupt
        // it.
        if (type == "application/xml") body = substituted(std::move(body), values);
        res.set_content(body, type);
    }
};

LocalPromoServer::LocalPromoServer(fs::path folder, const nlohmann::json& storeHosts) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
    // Anything but an object of strings is passed over. {"android": "a.example"} becomes the key
    // "storeHosts.android", written {{storeHosts.android}} in a feed.
    if (storeHosts.is_object())
        for (const auto& [name, host] : storeHosts.items())
            if (host.is_string()) impl_->values["storeHosts." + name] = xmlEscaped(host.get<std::string>());
}

// Destroying a std::thread that is still joinable terminates the program, so it has to be joined
// first.
LocalPromoServer::~LocalPromoServer() { stop(); }

bool LocalPromoServer::start() {
    Impl& m = *impl_;
    // A repeated call starts nothing: it returns true while the thread is there, and false after a
    // failed start or a stop().
    if (m.used) return m.thread.joinable();
    m.used = true;
    const auto fail = [&m](std::string why) {
        m.error = "promotion host: " + why;
        engine::log().error(m.error);
        return false;
    };
    std::error_code ec;
    m.root = fs::canonical(m.folder, ec);
    if (ec || !fs::is_directory(m.root, ec)) return fail("no folder " + m.folder.string() + " to serve");
    m.port = m.server.bind_to_any_port("127.0.0.1");
    if (m.port <= 0) {
        m.port = 0;
        return fail("no free port on 127.0.0.1");
    }
    // Filled in after the bind, because origin() contains the port that was just chosen.
    m.values["promoHost"] = m.addressedAs.empty() ? origin() : m.addressedAs;
    const auto readOnly = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
    };
    // One request per connection: nothing idles on a kept-alive socket, so stop() is prompt
    // however many clients are still connected.
    m.server.set_keep_alive_max_count(1);
    m.server.Get(R"(/.*)", [&m](const httplib::Request& req, httplib::Response& res) { m.serve(req, res); });
    m.server.Post(R"(.*)", readOnly).Put(R"(.*)", readOnly).Patch(R"(.*)", readOnly).Delete(R"(.*)", readOnly);
    // The thread works on Impl by reference, so Impl must stay alive until stop() has joined it.
    m.thread = std::thread([&m] { m.server.listen_after_bind(); });
    // Gives the listener 5000 naps of at least 1 ms, about five seconds, to come up. httplib's
    // stop() acts on a running server, so a stop() before that point could leave join() waiting.
    for (int i = 0; i < 5000 && !m.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LocalPromoServer::stop() {
    // Makes a second stop() harmless, as well as one after a start() that failed before creating
    // the thread.
    if (!impl_->thread.joinable()) return;
    // Comes before the join, which returns only once the listening call has ended.
    impl_->server.stop();
    impl_->thread.join();
}

int LocalPromoServer::port() const { return impl_->port; }

void LocalPromoServer::setAddressedAs(std::string origin) { impl_->addressedAs = std::move(origin); }

std::string LocalPromoServer::origin() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

const std::string& LocalPromoServer::error() const { return impl_->error; }

}  // namespace ads
