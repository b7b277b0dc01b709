// ads/promo/morva_server_ads.cpp
#include "ads/promo/morva_server_ads.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "ads/promo/feed_fetch.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"

namespace ads {
namespace {

// Decides whether ads are on for the running app from a downloaded feed. Awake registers one
// instance or destroys the duplicate, then Start runs fetchFeed, which waits for the download and
// passes it to readFeed with the two steps of feedSteps. The count step must come first, because
// ProcessGames advances pickGame only up to countAds. pickGame is static, so a later walk goes on
// from where the previous one stopped.
constexpr std::string_view kErrorPrefix = "Morva icon ERROR: ";

// Shortest decimal form: 2, not 2.0.
std::string shortest(double v) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

// Members are initialised in declaration order, so the iOS address must stay declared before the
// two that copy it.
MorvaServerAds::MorvaServerAds()
    : crossPromoXMLUrlIOS(promoHostUrl(kAdsSettingsFeedPath)),
      crossPromoXMLUrlWeb(crossPromoXMLUrlIOS),
      crossPromoXMLUrlAndroid(crossPromoXMLUrlIOS) {}

void MorvaServerAds::reflect(engine::Reflect<MorvaServerAds>& r) { r.field("adsEnabling", &MorvaServerAds::adsEnabling); }

void MorvaServerAds::dumpState(nlohmann::json& out) const {
    out["promoText"] = promoText;
    out["adsValue"] = adsValue;
    out["countAds"] = countAds;
    out["pickGame"] = pickGame;
}

MorvaServerAds* MorvaServerAds::Instance() {
    if (!_instance) {
        engine::World* world = engine::World::current();
        MorvaServerAds* found = world ? world->FindObjectOfType<MorvaServerAds>() : nullptr;
        _instance = found;
        if (found) world->DontDestroyOnLoad(found->gameObject());
    }
    return _instance.get();
}

void MorvaServerAds::Awake() {
    // An instance already registered through Instance() takes neither branch.
    if (!_instance) {
        _instance = this;
        world().DontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        world().Destroy(gameObject());
    }
}

void MorvaServerAds::Start() {
    // A duplicate is destroyed only at the end of the frame; it must not fetch before.
    if (_instance.get() != this) return;
    StartRoutine(fetchFeed());
}

engine::Routine MorvaServerAds::fetchFeed() {
    const std::string url = feedUrlFor(world().service<engine::Device>().platform(), crossPromoXMLUrlAndroid,
                                       crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    const auto request = world().service<engine::HttpClient>().getText(url);
    co_await engine::WaitFor(*request);
    readFeed(*request, feedSteps());
}

FeedSteps MorvaServerAds::feedSteps() {
    // The steps hold a plain `this`, so they must not outlive the component.
    return {typeName(), kErrorPrefix, [this](const FeedNodes& n) { ProcessGamesCount(n); },
            [this](const FeedNodes& n) { ProcessGames(n); }};
}

void MorvaServerAds::ProcessGamesCount(const FeedNodes& nodes) { readGamesCount(nodes, countAds); }

void MorvaServerAds::ProcessGames(const FeedNodes& nodes) {
    const std::string bundleId = world().service<engine::Device>().bundleId();
    for (pugi::xml_node game : nodes) {
        // Stops at the count: with countAds 3 and pickGame 0, four nodes are compared with 1, 2, 3
        // and 3.
        if (pickGame < countAds) pickGame += 1;
        engine::log().info("id : " + shortest(pickGame));
        if (feedId(game) != pickGame) continue;
        promoText = childText(game, "bundleId");
        if (carriesIdentifier(promoText, bundleId)) {
            engine::log().info("Bundle Identifier matched");
            adsValue = childText(game, "adsEnabled");
            // Only the exact text "false" turns ads off; "False", " false " and an empty text
            // leave them on.
            adsEnabling = adsValue != "false";
            return;
        }
        engine::log().info("finding next game id");
        engine::log().info("game not found so enablind default ads true");
        // Provisional, since the walk goes on and the app's own entry may still turn ads off. When
        // no node's id fits, this is never reached and the flag keeps its earlier value.
        adsEnabling = true;
    }
}

}  // namespace ads
