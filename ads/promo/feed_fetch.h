// ads/promo/feed_fetch.h
// The fetch that the three feed readers share: where a feed lives on the promotion host,
// which of a reader's three URLs the platform takes, and what happens to the response
// (the error line, the parse, the count step, then the reader's own ProcessGames).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/promo/feed_document.h"
#include "engine/device/device.h"
#include "engine/net/http_request.h"

namespace ads {

// Feed locations on the promotion host.
inline constexpr std::string_view kAdsSettingsFeedPath = "/zizadidurizavu/ms_ios_ads_settings.xml";
inline constexpr std::string_view kInterstitialFeedPath = "/zizadidurizavu/ms_android_interstitial.xml";
inline constexpr std::string_view kAndroidIconFeedPath = "/zizadidurizavu/ms_android_icon2.xml";
inline constexpr std::string_view kIosIconFeedPath = "/zizadidurizavu/ms_ios_icon2.xml";

// `path` on the promotion host of the current world's settings ("promoHost": a URL, or a
// bare host name, which is taken as plain HTTP). Readers build their defaults with it at
// construction, before any scene field is read.
std::string promoHostUrl(std::string_view path);

// Android takes the Android URL, iOS the iOS one, every other platform the web one.
const std::string& feedUrlFor(engine::Platform platform, const std::string& android, const std::string& ios,
                              const std::string& web);

// What one reader does with a downloaded feed.
struct FeedSteps {
    std::string_view reader;        // the component's type name, for the abandonment line
    std::string_view errorPrefix;   // written before a request's error text
    std::function<void(const FeedNodes&)> processCount;   // gets "games/count"
    std::function<void(const FeedNodes&)> processGames;   // gets "games/game"
};

// The part of a fetch after the download: a request error writes the prefix and the error
// text; otherwise the body goes to readFeedText. True when both steps ran to their end.
bool readFeed(const engine::HttpRequest& request, const FeedSteps& steps);

// A downloaded body from `url`: parsed, then the count step and the games step. A malformed
// document or entry abandons the fetch with one error line naming `url` and keeps whatever
// the steps had set. True when both steps ran to their end.
bool readFeedText(std::string_view text, std::string_view url, const FeedSteps& steps);

// The count step: each "count" node's id, in document order, the last one winning; an
// empty list keeps `countAds`.
void readGamesCount(const FeedNodes& nodes, std::int32_t& countAds);

}  // namespace ads
