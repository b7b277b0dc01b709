// ads/promo/promotion_pick.h
// The promotion pick of CrossPromo and PromoIcon2: advance the class-wide rotation counter
// once per processed feed, take the game that carries its number, and fetch again when that
// game is the running app itself. One per reader instance; it keeps the count of
// self-matches in a row, which bounds how often a feed can send the reader round.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ads/promo/feed_document.h"

namespace ads {

class PromotionPick {
public:
    // The reader's fields that receive the picked game.
    struct Entry {
        std::string& promoText;
        std::string& thumbURL;
        std::string& link;
    };
    // What differs between the readers.
    struct Reader {
        std::string_view name;            // type name, for the bound's log line
        std::string_view selfMatchLine;   // logged when the pick is the running app
        std::function<void()> refetch;    // starts a new fetchFeed
        std::function<void()> picked;     // starts setThumb for the entry just stored
    };

    // ProcessGames of a promotion reader. `pickGame` moves 1, 2, ..., countAds, 1, ...;
    // every game whose id equals it is stored in turn (the last one wins), and `picked` runs
    // once for what was stored at the end, unless a game's link carries `bundleId`: then the
    // reader logs its self-match line, fetches again and the walk stops. A malformed game
    // throws FeedError, keeping what was stored before it (and its picture is still asked
    // for).
    //
    // A feed that lists only the running app (or whose rotation keeps landing on it) would
    // refetch for ever, one download per turn. After one full rotation of self-matches in a
    // row (countAds of them, at least 1) the reader logs one line and stops instead; the
    // next fetch asked for from outside (reset()) starts a fresh rotation.
    void run(const FeedNodes& games, double& pickGame, std::int32_t countAds, Entry entry, std::string_view bundleId,
             const Reader& reader);

    void reset() { selfMatches_ = 0; }
    int selfMatchesInARow() const { return selfMatches_; }

private:
    void walk(const FeedNodes& games, double pickGame, std::int32_t countAds, Entry& entry, std::string_view bundleId,
              const Reader& reader, bool& picked);

    int selfMatches_ = 0;
};

}  // namespace ads
