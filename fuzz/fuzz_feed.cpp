// fuzz/fuzz_feed.cpp
// A feed response as the three readers process it: parsed once, then the count step and
// each reader's own ProcessGames, each stopping at a FeedError exactly as a fetch does.
// No frame runs, so the downloads and refetches that a pick starts never go out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ads/promo/cross_promo.h"
#include "ads/promo/feed_document.h"
#include "ads/promo/morva_server_ads.h"
#include "ads/promo/promo_icon2.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace {

// The panel as its template lays it out, so that a refetch finds its widgets.
ads::CrossPromo& makeCrossPromo(engine::World& world) {
    engine::SceneObject& canvas = world.CreateObject("PromoCanvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& promo = world.CreateObject("Promo", &canvas.transform());
    promo.AddComponent<engine::CanvasGroup>();
    world.CreateObject("_t8t_title", &promo.transform()).AddComponent<engine::Text>();
    world.CreateObject("_promo512", &promo.transform()).AddComponent<engine::RawImage>();
    return *promo.AddComponent<ads::CrossPromo>();
}

ads::PromoIcon2& makeIcon(engine::World& world) {
    engine::SceneObject& icon = world.CreateObject("Icon");
    icon.AddComponent<engine::CanvasGroup>();
    auto* promo = icon.AddComponent<ads::PromoIcon2>();
    promo->promoImage = icon.AddComponent<engine::RawImage>();
    return *promo;
}

template <class Reader>
void process(Reader& reader, const pugi::xml_document& doc) {
    try {
        reader.ProcessGamesCount(ads::selectFeedNodes(doc, "games/count"));
        reader.ProcessGames(ads::selectFeedNodes(doc, "games/game"));
    } catch (const ads::FeedError&) {
        // The fetch is abandoned here; anything else escaping would crash the game.
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<pugi::xml_document> doc;
    try {
        doc = ads::parseFeed(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ads::FeedError&) {
        return 0;
    }
    engine::World world;
    world.service<engine::Settings>().values = {
        {"bundleId", "com.example.shipyard"}, {"platform", "android"}, {"promoHost", "http://127.0.0.1:9"}};
    ads::CrossPromo::pickGame = 0;
    ads::PromoIcon2::pickGame = 0;
    ads::MorvaServerAds::pickGame = 0;
    ads::MorvaServerAds::_instance = nullptr;

    process(makeCrossPromo(world), *doc);
    process(makeIcon(world), *doc);
    process(*world.CreateObject("ServerAds").AddComponent<ads::MorvaServerAds>(), *doc);
    ads::MorvaServerAds::_instance = nullptr;
    return 0;
}
