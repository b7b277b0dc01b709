// ads/promo/promotion_pick.cpp
#include "ads/promo/promotion_pick.h"

#include <algorithm>

#include "engine/log/log.h"

namespace ads {

void PromotionPick::run(const FeedNodes& games, double& pickGame, std::int32_t countAds, Entry entry,
                        std::string_view bundleId, const Reader& reader) {
    pickGame = pickGame < countAds ? pickGame + 1 : 1;
    // Every game with the number is stored in turn and the last one wins; only its picture
    // can ever show, so it alone is downloaded, once the walk is through (or abandoned at a
    // malformed game after it). A feed listing a game thousands of times makes one download.
    bool picked = false;
    try {
        walk(games, pickGame, countAds, entry, bundleId, reader, picked);
    } catch (...) {
        if (picked) reader.picked();
        throw;
    }
    if (picked) reader.picked();
}

void PromotionPick::walk(const FeedNodes& games, double pickGame, std::int32_t countAds, Entry& entry,
                         std::string_view bundleId, const Reader& reader, bool& picked) {
    for (pugi::xml_node game : games) {
        if (feedId(game) != pickGame) continue;
        entry.promoText = childText(game, "promoText");
        entry.thumbURL = childText(game, "thumbURL");
        entry.link = childText(game, "Link");
        if (carriesIdentifier(entry.link, bundleId)) {
            picked = false;   // the self entry replaced what was stored: nothing of it to show
            engine::log().info(reader.selfMatchLine);
            const int rotation = std::max<std::int32_t>(1, countAds);
            if (++selfMatches_ < rotation) {
                reader.refetch();
            } else {
                selfMatches_ = 0;
                engine::log().warning(std::string(reader.name) + ": all " + std::to_string(rotation) +
                                      " games of the rotation promote this app itself; no further fetch until the "
                                      "next request");
            }
            return;
        }
        selfMatches_ = 0;
        picked = true;
    }
}

}  // namespace ads
