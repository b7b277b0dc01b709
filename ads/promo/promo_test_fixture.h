// ads/promo/promo_test_fixture.h
// For the promotion tests: a fake promotion host on loopback whose replies are set per path
// (and can be held back), a fresh world whose settings point at it, feeds built from a list
// of games, and the cross-promotion panel's objects.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/promo/cross_promo.h"
#include "ads/promo/morva_server_ads.h"
#include "ads/promo/promo_icon2.h"
#include "ads/promo/register_types.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/net/http_client.h"
#include "engine/net/local_http_server.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_fixture.h"

namespace ads::testing {

using namespace std::chrono_literals;
using engine::testing::closedPort;

inline constexpr const char* kBundleId = "com.example.shipyard";
inline constexpr const char* kStore = "https://store.example.com/details?id=";

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/xml";
};

// The promotion host: answers each path from a table (404 for anything else), counts the
// requests per path, and holds back the replies of held paths until they are released.
class FeedHost {
public:
    FeedHost() {
        server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        server_.start();
    }
    ~FeedHost() {
        releaseAll();
        server_.stop();
    }

    bool bound() const { return server_.bound(); }
    std::string url(std::string_view path) const { return server_.url(path); }
    std::string origin() const { return server_.url(""); }

    void set(const std::string& path, Reply reply) {
        std::lock_guard lock(m_);
        replies_[path] = std::move(reply);
    }
    void setFeed(const std::string& path, std::string xml) { set(path, {200, std::move(xml), "application/xml"}); }
    void setPicture(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        set(path, {200, std::string(bytes.begin(), bytes.end()), "image/png"});
    }
    void hold(const std::string& path) {
        std::lock_guard lock(m_);
        held_.insert(path);
    }
    void release(const std::string& path) {
        std::lock_guard lock(m_);
        held_.erase(path);
        cv_.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(m_);
        held_.clear();
        cv_.notify_all();
    }
    int hits(const std::string& path) const {
        std::lock_guard lock(m_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    void answer(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m_);
        ++hits_[req.path];
        cv_.wait_for(lock, 10s, [&] { return !held_.count(req.path); });
        auto it = replies_.find(req.path);
        if (it == replies_.end()) {
            res.status = 404;
            return;
        }
        res.status = it->second.status;
        res.set_content(it->second.body, it->second.type);
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::map<std::string, Reply> replies_;
    std::set<std::string> held_;
    std::map<std::string, int> hits_;
    engine::testing::LocalHttpServer server_;
};

// One <game> of a promotion feed; `id` is written as given, so it may be malformed.
struct Game {
    std::string id;
    std::string promoText;
    std::string thumbURL;
    std::string link;
};

inline std::string promoFeed(const std::string& count, const std::vector<Game>& games) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n";
    if (!count.empty()) xml += "  <count id=\"" + count + "\"/>\n";
    for (const Game& g : games)
        xml += "  <game id=\"" + g.id + "\">\n    <promoText>" + g.promoText + "</promoText>\n    <thumbURL>" +
               g.thumbURL + "</thumbURL>\n    <Link>" + g.link + "</Link>\n  </game>\n";
    return xml + "</games>\n";
}

class PromoTest : public ::testing::Test {
protected:
    FeedHost host;
    engine::LogCapture log;
    engine::World world;   // after the host: it goes first, closing its connections

    PromoTest() {
        engine::registerUiTypes();
        registerPromoTypes();
        settings().values = {{"bundleId", kBundleId}, {"platform", "android"}, {"promoHost", host.origin()}};
        CrossPromo::pickGame = 0;
        PromoIcon2::pickGame = 0;
        MorvaServerAds::pickGame = 0;
    }
    void SetUp() override { ASSERT_TRUE(host.bound()); }

    engine::Settings& settings() { return world.service<engine::Settings>(); }
    engine::HttpClient& http() { return world.service<engine::HttpClient>(); }
    engine::Trace& trace() { return world.service<engine::Trace>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
    // Runs frames until `done` holds, for at most `wallSeconds` of real time.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.frame(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Runs frames until no request is left in flight, so every fetch, the refetches it
    // started and their processing are over.
    bool settle() {
        world.frame(1.0 / 60);
        return runUntil([&] { return http().inFlight() == 0; });
    }

    // Games 1..n, titled "Game k", with pictures on the host; those in `self` link to this app.
    std::vector<Game> games(int n, std::set<int> self = {}) {
        std::vector<Game> out;
        for (int k = 1; k <= n; ++k) {
            const std::string picture = "/pics/" + std::to_string(k) + ".png";
            host.setPicture(picture, engine::testing::encodePicture(8 * k, 8));
            out.push_back({std::to_string(k), "Game " + std::to_string(k), host.url(picture),
                           std::string(kStore) + (self.count(k) ? kBundleId : "com.example.game" + std::to_string(k))});
        }
        return out;
    }

    // The panel as the template lays it out: a canvas, the promotion under it with its
    // group, the title and picture objects found by name.
    CrossPromo& makeCrossPromo(std::int16_t order = 0) {
        engine::SceneObject& canvas = world.CreateObject("PromoCanvas");
        canvas.AddComponent<engine::Canvas>()->sortingOrder = order;
        engine::SceneObject& promo = world.CreateObject("Promo", &canvas.transform());
        promo.AddComponent<engine::CanvasGroup>();
        world.CreateObject("_t8t_title", &promo.transform()).AddComponent<engine::Text>();
        world.CreateObject("_promo512", &promo.transform()).AddComponent<engine::RawImage>();
        return *promo.AddComponent<CrossPromo>();
    }
    static engine::Canvas& canvasOf(CrossPromo& p) {
        return *p.transform().parent()->gameObject().GetComponent<engine::Canvas>();
    }
    static float alphaOf(const engine::Component& c) { return c.GetComponent<engine::CanvasGroup>()->alpha; }
    static bool shown(CrossPromo& p) { return canvasOf(p).enabled() && alphaOf(p) == 1; }

    PromoIcon2& makeIcon() {
        engine::SceneObject& canvas = world.CreateObject("IconCanvas");
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& icon = world.CreateObject("Icon", &canvas.transform());
        icon.AddComponent<engine::CanvasGroup>();
        auto* image = icon.AddComponent<engine::RawImage>();
        auto* promo = icon.AddComponent<PromoIcon2>();
        promo->promoImage = image;
        return *promo;
    }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& t : log.texts()) n += t == line;
        return n;
    }
    std::vector<std::string> urlsOpened() {
        std::vector<std::string> out;
        for (const auto& e : trace().events("url-opened")) out.push_back(e["url"]);
        return out;
    }
};

}  // namespace ads::testing
