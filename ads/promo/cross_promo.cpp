// ads/promo/cross_promo.cpp
#include "ads/promo/cross_promo.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "ads/promo/feed_fetch.h"
#include "ads/promo/promo_picture.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/net/http_client.h"
#include "engine/ui/canvas_group.h"

namespace ads {
namespace {

// Runs a cycle of routines: fetchFeed prepares the canvas and downloads the feed, the two feed
// steps read the count and pick a game, and the pick leads to setThumb or to another fetch.
// showMorvaAds reads what that leaves behind, and closing starts the cycle again. Until a later
// pick overwrites them, the fields keep describing the earlier game.
constexpr std::string_view kErrorPrefix = "Morva Interstitial ERROR: ";
constexpr std::string_view kSelfMatchLine = "name matched intersitial";

}  // namespace

// The web and Android addresses copy the iOS one, which works because the iOS member is declared
// first and so initialised first.
CrossPromo::CrossPromo()
    : crossPromoXMLUrlIOS(promoHostUrl(kInterstitialFeedPath)),
      crossPromoXMLUrlWeb(crossPromoXMLUrlIOS),
      crossPromoXMLUrlAndroid(crossPromoXMLUrlIOS) {}

void CrossPromo::reflect(engine::Reflect<CrossPromo>& r) {
    r.field("crossPromoXMLUrlIOS", &CrossPromo::crossPromoXMLUrlIOS)
     .field("crossPromoXMLUrlWeb", &CrossPromo::crossPromoXMLUrlWeb)
     .field("crossPromoXMLUrlAndroid", &CrossPromo::crossPromoXMLUrlAndroid)
     .field("txtTitle", &CrossPromo::txtTitle)
     .field("imgPromo512", &CrossPromo::imgPromo512)
     .op("showMorvaAds", &CrossPromo::showMorvaAds)
     .op("goPromoGame", &CrossPromo::goPromoGame)
     .op("closePromoGame", &CrossPromo::closePromoGame)
     .op("requestMorvaAds", &CrossPromo::requestMorvaAds);
}

void CrossPromo::dumpState(nlohmann::json& out) const {
    out["promoText"] = promoText;
    out["thumbURL"] = thumbURL;
    out["link"] = link;
    out["network"] = network;
    out["countAds"] = countAds;
    out["pickGame"] = pickGame;
}

void CrossPromo::Start() { startFetch(); }

void CrossPromo::startFetch() {
    // Ends the current run of self-matches. The refetch in ProcessGames calls fetchFeed directly
    // instead, because a reset there would defeat the bound.
    pick_.reset();
    StartRoutine(fetchFeed());
}

engine::Routine CrossPromo::fetchFeed() {
    // Checked before the download, so a panel with a missing widget costs no request.
    if (!prepare()) co_return;
    const std::string url = feedUrlFor(world().service<engine::Device>().platform(), crossPromoXMLUrlAndroid,
                                        crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    const auto request = world().service<engine::HttpClient>().getText(url);
    co_await engine::WaitFor(*request);
    // Never set back to false: after a failed fetch the earlier pick can still be shown.
    if (readFeed(*request, feedSteps())) network = true;
}

FeedSteps CrossPromo::feedSteps() {
    return {typeName(), kErrorPrefix, [this](const FeedNodes& n) { ProcessGamesCount(n); },
            [this](const FeedNodes& n) { ProcessGames(n); }};
}

// Finds the canvas and the widgets, raises the canvas above every other and hides it.
bool CrossPromo::prepare() {
    // Returns false so that a check can log and leave in one statement.
    const auto abandon = [this](const std::string& why) {
        engine::log().error("CrossPromo on " + gameObject().path() + ": fetch abandoned: " + why);
        return false;
    };
    engine::Transform* parent = transform().parent();
    engine::Canvas* canvas = parent ? parent->gameObject().GetComponent<engine::Canvas>() : nullptr;
    if (!canvas) return abandon("the parent object carries no Canvas");
    thisCanv = canvas;
    // Looked up by name only when the reference is empty.
    if (!txtTitle) {
        engine::SceneObject* o = world().Find("_t8t_title");
        txtTitle = o ? o->GetComponent<engine::Text>() : nullptr;
        if (!txtTitle) return abandon("no active object \"_t8t_title\" with a Text");
    }
    if (!imgPromo512) {
        engine::SceneObject* o = world().Find("_promo512");
        imgPromo512 = o ? o->GetComponent<engine::RawImage>() : nullptr;
        if (!imgPromo512) return abandon("no active object \"_promo512\" with a RawImage");
    }
    // Every canvas, this one included, so each fetch raises the order by at least one.
    // Orders are 16-bit: at the top the canvas stays level with the highest.
    constexpr std::int16_t kTop = std::numeric_limits<std::int16_t>::max();
    // Compares with the value as raised so far, so one pass is enough: starting at 0, orders 3, 9
    // and 7 give 4, 10 and 10.
    for (engine::Canvas* other : world().FindObjectsOfType<engine::Canvas>())
        if (other->sortingOrder >= canvas->sortingOrder)
            canvas->sortingOrder = other->sortingOrder == kTop ? kTop : static_cast<std::int16_t>(other->sortingOrder + 1);
    // A fetch begun while the promotion is on screen therefore takes it down.
    canvas->setEnabled(false);
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) return abandon("this object carries no CanvasGroup");
    group->alpha = 0;
    return true;
}

void CrossPromo::ProcessGamesCount(const FeedNodes& nodes) { readGamesCount(nodes, countAds); }

void CrossPromo::ProcessGames(const FeedNodes& nodes) {
    // The pick fills the title, picture address and link. The first callback refetches after a
    // match with the running app, the second starts the picture download.
    pick_.run(nodes, pickGame, countAds, {promoText, thumbURL, link}, world().service<engine::Device>().bundleId(),
              {typeName(), kSelfMatchLine, [this] { StartRoutine(fetchFeed()); },
               [this] { StartRoutine(setThumb()); }});
}

engine::Routine CrossPromo::setThumb() {
    const auto request = world().service<engine::HttpClient>().getPicture(thumbURL);
    // Replaced before the download is done, so from here on the earlier picture no longer counts
    // as ready. The local `request` keeps this download alive if an overlapping fetch replaces
    // `www`.
    www = request;
    if (engine::Text* title = txtTitle.get()) title->text = promoText;
    // The picture is applied when the promotion is shown, not here.
    co_await engine::WaitFor(*request);
}

// Every call leaves an `ad-show` line (service "promo"), so a run's trace tells a promotion
// that showed from one that had nothing to show.
void CrossPromo::showMorvaAds() {
    auto trace = [this](std::string_view result) {
        world().service<engine::Trace>().write(
            "ad-show", {{"service", "promo"}, {"kind", "interstitial"}, {"unit", link}, {"result", result}});
    };
    if (!network) {
        trace("not-fed");
        return;
    }
    // A failed download is done as well, so it passes this check and shows without a picture.
    if (!www || !www->isDone()) {
        engine::log().info("no ads available");
        trace("not-loaded");
        return;
    }
    // The scene may have changed since the fetch, so the references are checked again before use.
    engine::Canvas* canvas = thisCanv.get();
    engine::RawImage* image = imgPromo512.get();
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!canvas || !image || !group) {
        engine::log().error("CrossPromo on " + gameObject().path() + ": cannot show: its canvas, picture or group is gone");
        trace("broken");
        return;
    }
    canvas->setEnabled(true);
    image->texture = engine::TextureAsset(picture());
    group->alpha = 1;
    trace("shown");
}

// Decoded once per download. A failed download or a body that is no picture gives no
// texture (and one error line); the promotion still shows, with its title.
std::shared_ptr<const engine::Texture> CrossPromo::picture() {
    // Compares request pointers. A failed decode is remembered too, so showing again does not
    // repeat the error line.
    if (decodedFor_ != www) {
        decodedFor_ = www;
        decoded_ = decodePromoPicture(*www, typeName());
    }
    return decoded_;
}

void CrossPromo::goPromoGame() {
    // Opened before closing, since closing starts a fetch that will replace `link`.
    world().service<engine::Device>().OpenURL(link);
    closePromoGame();
}

void CrossPromo::closePromoGame() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = 0;
    if (engine::Canvas* canvas = thisCanv.get()) canvas->setEnabled(false);
    startFetch();
}

void CrossPromo::requestMorvaAds() { startFetch(); }

}  // namespace ads
