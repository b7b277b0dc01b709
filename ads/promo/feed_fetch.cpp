// ads/promo/feed_fetch.cpp
#include "ads/promo/feed_fetch.h"

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace ads {

// Builds feed addresses and turns a finished download into calls on a reader's two steps. A
// request that carries an error text ends in readFeed; otherwise its body goes on to readFeedText,
// where parsing, node selection and the steps share one try block, so a FeedError from any of them
// ends the fetch with false.
std::string promoHostUrl(std::string_view path) {
    std::string host;
    if (engine::World* world = engine::World::current()) host = world->service<engine::Settings>().getString("promoHost");
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.find("://") == std::string::npos) host = "http://" + host;
    return host + std::string(path);
}

const std::string& feedUrlFor(engine::Platform platform, const std::string& android, const std::string& ios,
                              const std::string& web) {
    switch (platform) {
        case engine::Platform::android: return android;
        case engine::Platform::ios: return ios;
        case engine::Platform::other: break;
    }
    return web;
}

bool readFeed(const engine::HttpRequest& request, const FeedSteps& steps) {
    if (!request.error().empty()) {
        // The error may be the server's own status line, or curl's text naming a host from the feed.
        engine::log().info(std::string(steps.errorPrefix) + engine::escapedForLog(request.error(), 300, true));
        return false;
    }
    return readFeedText(request.text(), request.url(), steps);
}

bool readFeedText(std::string_view text, std::string_view url, const FeedSteps& steps) {
    try {
        // Must outlive both steps, because the selected nodes are handles into this document.
        const auto doc = parseFeed(text);
        steps.processCount(selectFeedNodes(*doc, "games/count"));
        steps.processGames(selectFeedNodes(*doc, "games/game"));
        return true;
    } catch (const FeedError& e) {
        engine::log().error(std::string(steps.reader) + ": feed " + engine::escapedForLog(url, 1000, true) +
                            " abandoned: " + e.what());
        return false;
    }
}

void readGamesCount(const FeedNodes& nodes, std::int32_t& countAds) {
    // feedId throws on a malformed id, so "5" followed by "x" leaves 5 in `countAds`.
    for (pugi::xml_node count : nodes) countAds = feedId(count);
}

}  // namespace ads
