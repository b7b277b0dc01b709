// ads/promo/promo_icon2.h
// A small promotion of another of the maker's games, placed in a scene directly: a picture
// that shows itself once it has fully downloaded and, when tapped, opens the game's link
// and moves on to the next game of its own rotation (the icon feed's, separate from the
// interstitial's).
//
// Scene requirements: this object carries a CanvasGroup; promoImage is set with the scene;
// the icon's tap target calls goPromoGame. While hidden the group takes no taps.
#pragma once

#include <cstdint>
#include <string>

#include "ads/promo/feed_document.h"
#include "ads/promo/feed_fetch.h"
#include "ads/promo/promotion_pick.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "engine/ui/raw_image.h"

namespace ads {

class PromoIcon2 final : public engine::Component {
public:
    PromoIcon2();

    std::string promoText;   // the picked game's title: stored, not shown
    std::string thumbURL;
    std::string link;
    // Fixed at construction: kIosIconFeedPath on iOS, kAndroidIconFeedPath elsewhere.
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    engine::Ref<engine::RawImage> promoImage;
    std::int32_t countAds = 3;
    // The rotation counter of every PromoIcon2, for the whole process run; whole numbers.
    static inline double pickGame = 0;

    // Hides the icon, downloads the icon feed, picks a game.
    engine::Routine fetchFeed();
    // Downloads the pick's picture and shows the icon with it.
    engine::Routine setThumb();
    void ProcessGamesCount(const FeedNodes& nodes);
    void ProcessGames(const FeedNodes& nodes);
    // What fetchFeed does with a downloaded feed: the count step, then ProcessGames.
    FeedSteps feedSteps();

    // Opens `link` through the device's allow-list, then fetches again (hiding the icon
    // until the next game's picture is in).
    void goPromoGame();

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<PromoIcon2>& r);

protected:
    void Start() override;

private:
    void startFetch();   // a fetch asked for from outside the pick

    PromotionPick pick_;
    std::uint64_t shownPick_ = 0;   // counts picture downloads and fetches; the latest one wins
};

}  // namespace ads
