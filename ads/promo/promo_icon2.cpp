// ads/promo/promo_icon2.cpp
#include "ads/promo/promo_icon2.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "ads/promo/feed_fetch.h"
#include "ads/promo/promo_picture.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/ui/canvas_group.h"

namespace ads {
namespace {

constexpr std::string_view kErrorPrefix = "Morva icon ERROR: ";
constexpr std::string_view kSelfMatchLine = "morva icon name matched";
constexpr std::size_t kUrlBytes = 1000;   // of a feed's thumbURL in the log line

}  // namespace

PromoIcon2::PromoIcon2()
    : crossPromoXMLUrlIOS(promoHostUrl(kIosIconFeedPath)),
      crossPromoXMLUrlWeb(promoHostUrl(kAndroidIconFeedPath)),
      crossPromoXMLUrlAndroid(crossPromoXMLUrlWeb) {}

void PromoIcon2::reflect(engine::Reflect<PromoIcon2>& r) {
    r.field("promoImage", &PromoIcon2::promoImage).op("goPromoGame", &PromoIcon2::goPromoGame);
}

void PromoIcon2::dumpState(nlohmann::json& out) const {
    out["promoText"] = promoText;
    out["thumbURL"] = thumbURL;
    out["link"] = link;
    out["countAds"] = countAds;
    out["pickGame"] = pickGame;
}

void PromoIcon2::Start() { startFetch(); }

void PromoIcon2::startFetch() {
    pick_.reset();
    StartRoutine(fetchFeed());
}

engine::Routine PromoIcon2::fetchFeed() {
    ++shownPick_;   // a picture still on its way belongs to an earlier pick
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::log().error("PromoIcon2 on " + gameObject().path() + ": fetch abandoned: this object carries no CanvasGroup");
        co_return;
    }
    // Hidden means untouchable: a tap must not open a game the player cannot see.
    group->alpha = 0;
    group->blocksRaycasts = false;
    const std::string url = feedUrlFor(world().service<engine::Device>().platform(), crossPromoXMLUrlAndroid,
                                       crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    const auto request = world().service<engine::HttpClient>().getText(url);
    co_await engine::WaitFor(*request);
    readFeed(*request, feedSteps());
}

FeedSteps PromoIcon2::feedSteps() {
    return {typeName(), kErrorPrefix, [this](const FeedNodes& n) { ProcessGamesCount(n); },
            [this](const FeedNodes& n) { ProcessGames(n); }};
}

void PromoIcon2::ProcessGamesCount(const FeedNodes& nodes) { readGamesCount(nodes, countAds); }

void PromoIcon2::ProcessGames(const FeedNodes& nodes) {
    pick_.run(nodes, pickGame, countAds, {promoText, thumbURL, link}, world().service<engine::Device>().bundleId(),
              {typeName(), kSelfMatchLine, [this] { StartRoutine(fetchFeed()); },
               [this] {
                   engine::log().info("starting thumb setting : " + engine::escapedForLog(thumbURL, kUrlBytes, true));
                   StartRoutine(setThumb());
               }});
}

// Shows only a picture that arrived whole and decodes: a failed or broken download writes
// one error line and leaves the icon hidden, as a tappable blank square would mislead.
// Only the latest pick's picture may show: one that arrives after a newer pick (or fetch)
// began is dropped.
engine::Routine PromoIcon2::setThumb() {
    const std::uint64_t pick = ++shownPick_;
    const auto request = world().service<engine::HttpClient>().getPicture(thumbURL);
    co_await engine::WaitFor(*request);
    if (pick != shownPick_ || request->progress() != 1.0f) co_return;
    std::shared_ptr<const engine::Texture> texture = decodePromoPicture(*request, typeName());
    if (!texture) co_return;
    auto* group = GetComponent<engine::CanvasGroup>();
    engine::RawImage* image = promoImage.get();
    if (!group || !image) {
        engine::log().error("PromoIcon2 on " + gameObject().path() + ": cannot show: promoImage or the group is missing");
        co_return;
    }
    image->texture = engine::TextureAsset(std::move(texture));
    group->alpha = 1;
    group->blocksRaycasts = true;
}

void PromoIcon2::goPromoGame() {
    world().service<engine::Device>().OpenURL(link);
    startFetch();
}

}  // namespace ads
