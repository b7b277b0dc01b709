// ads/promo/promotion_pick.cpp
#include "ads/promo/promotion_pick.h"

#include <algorithm>

#include "engine/log/log.h"

namespace ads {

void PromotionPick::run(const FeedNodes& games, double& pickGame, std::int32_t countAds, Entry entry,
                        std::string_view bundleId, const Reader& reader) {
    pickGame = pickGame < countAds ? pickGame + 1 : 1;
    for (pugi::xml_node game : games) {
        if (feedId(game) != pickGame) continue;
        entry.promoText = childText(game, "promoText");
        entry.thumbURL = childText(game, "thumbURL");
        entry.link = childText(game, "Link");
        if (carriesIdentifier(entry.link, bundleId)) {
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
        reader.picked();
    }
}

}  // namespace ads
