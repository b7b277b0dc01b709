// ads/promo/cross_promo.h
// The full-screen promotion of another of the maker's games: a title and a picture on a
// canvas raised above every other, a tap target that opens the game's link and a close
// control. The ad manager creates it from content/templates/CrossPromo.json and shows it
// as its own interstitial; the interstitial feed picks the game, in rotation, never the
// running app itself.
//
// Scene requirements: this object carries a CanvasGroup and sits directly under an object
// with the Canvas; when txtTitle / imgPromo512 are unset, active objects named "_t8t_title"
// (a Text) and "_promo512" (a RawImage) are found at each fetch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ads/promo/feed_document.h"
#include "ads/promo/feed_fetch.h"
#include "ads/promo/promotion_pick.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/net/http_request.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"

namespace ads {

class CrossPromo final : public engine::Component {
public:
    CrossPromo();

    std::string promoText;   // the picked game's title
    std::string thumbURL;    // its picture
    std::string link;        // its click-through link
    // The interstitial feed by platform; each defaults to kInterstitialFeedPath on the
    // promotion host.
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    std::shared_ptr<engine::HttpRequest> www;   // the current pick's picture download
    engine::Ref<engine::Canvas> thisCanv;       // the parent's canvas, found at each fetch
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::RawImage> imgPromo512;
    bool network = false;   // a feed has been fetched and processed; stays true
    std::int32_t countAds = 3;
    // The rotation counter of every CrossPromo, for the whole process run; whole numbers.
    static inline double pickGame = 0;

    // Prepares and hides the canvas, downloads the feed, picks a game, sets `network`.
    engine::Routine fetchFeed();
    // Starts the picture download of the pick and writes its title.
    engine::Routine setThumb();
    void ProcessGamesCount(const FeedNodes& nodes);
    void ProcessGames(const FeedNodes& nodes);
    // What fetchFeed does with a downloaded feed: the count step, then ProcessGames.
    FeedSteps feedSteps();

    // Shows the promotion once a feed has been processed and the picture has downloaded;
    // "no ads available" when the picture is not there yet.
    void showMorvaAds();
    // Opens `link` through the device's allow-list, then closes.
    void goPromoGame();
    // Hides and fetches again, which moves the rotation on.
    void closePromoGame();
    void requestMorvaAds();

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<CrossPromo>& r);

protected:
    void Start() override;

private:
    bool prepare();
    void startFetch();   // a fetch asked for from outside the pick
    std::shared_ptr<const engine::Texture> picture();

    PromotionPick pick_;
    std::shared_ptr<engine::HttpRequest> decodedFor_;   // the download picture() decoded last
    std::shared_ptr<const engine::Texture> decoded_;
};

}  // namespace ads
