// fuzz/fuzz_feed.cpp
// A feed response as each of the three readers' fetches processes a downloaded body: the
// reader's own steps through readFeedText, with its parse, count step and games step.
// No frame runs, so the downloads and refetches that a pick starts never go out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ads/promo/cross_promo.h"
#include "ads/promo/feed_fetch.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    world.service<engine::Settings>().values = {
        {"bundleId", "com.example.shipyard"}, {"platform", "android"}, {"promoHost", "http://127.0.0.1:9"}};
    ads::CrossPromo::pickGame = 0;
    ads::PromoIcon2::pickGame = 0;
    ads::MorvaServerAds::pickGame = 0;
    ads::MorvaServerAds::_instance = nullptr;

    ads::CrossPromo& promo = makeCrossPromo(world);
    ads::readFeedText(text, promo.crossPromoXMLUrlAndroid, promo.feedSteps());
    ads::PromoIcon2& icon = makeIcon(world);
    ads::readFeedText(text, icon.crossPromoXMLUrlAndroid, icon.feedSteps());
    auto& settings = *world.CreateObject("ServerAds").AddComponent<ads::MorvaServerAds>();
    ads::readFeedText(text, settings.crossPromoXMLUrlAndroid, settings.feedSteps());
    ads::MorvaServerAds::_instance = nullptr;
    return 0;
}
