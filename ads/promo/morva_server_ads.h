// ads/promo/morva_server_ads.h
// The per-app ads flag from the maker's server: on its first frame the single, scene-
// surviving instance downloads the ads-settings feed once, finds the running app's entry by
// bundle identifier and records in `adsEnabling` whether ads are on for it. Nothing else
// in the program consults the flag.
#pragma once

#include <cstdint>
#include <string>

#include "ads/promo/feed_document.h"
#include "ads/promo/feed_fetch.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

namespace ads {

class MorvaServerAds final : public engine::Component {
public:
    MorvaServerAds();

    bool adsEnabling = false;   // the result; keeps the scene's value until a walk sets it
    static inline engine::Ref<MorvaServerAds> _instance;   // the registered live instance
    std::string promoText;      // the bundleId text of the entry examined last
    std::string adsValue;       // the adsEnabled text of the app's entry, once found
    // Fixed at construction: kAdsSettingsFeedPath on the promotion host, on every platform.
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    std::int32_t countAds = 3;
    // The settings walk's game number for the whole process run; it never wraps.
    static inline double pickGame = 0;

    // The registered instance; when none is, the first MorvaServerAds of the loaded scenes
    // is registered and kept across scene loads. nullptr when there is none.
    static MorvaServerAds* Instance();

    // Downloads the ads-settings feed and walks it.
    engine::Routine fetchFeed();
    void ProcessGamesCount(const FeedNodes& nodes);
    // The settings walk: the game number advances once per node up to the count; the first
    // node whose id equals it and whose bundleId carries the app's id decides the flag.
    void ProcessGames(const FeedNodes& nodes);
    // What fetchFeed does with a downloaded feed: the count step, then the settings walk.
    FeedSteps feedSteps();

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<MorvaServerAds>& r);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace ads
