// engine/services/display_ads.cpp
#include "engine/services/display_ads.h"

#include <algorithm>

#include "engine/log/trace.h"
#include "engine/services/ad_view.h"
#include "engine/services/interstitial_ad.h"
#include "engine/services/native_ad_loader.h"
#include "engine/services/rewarded_video_ad.h"

namespace engine {

// Creates the ad objects and manages the single full-screen slot they share. Ad objects reach the
// service through a link built on self_. openOverlay fills the slot and queues the opening
// callback and a timed end; closeOverlay queues an early end, and endOverlay acts on whichever
// comes first, matching by show number. Views are listed weakly, so being listed does not keep one
// alive.
DisplayAds::DisplayAds(World& world)
    : world_(world), queue_(world), self_(std::make_shared<DisplayAds* const>(this)) {}

DisplayAds::~DisplayAds() = default;

void DisplayAds::initialize(const std::string& appId) {
    // Chosen before appId_ is stored, or the first call would report "already-initialized". An
    // empty id stores nothing, so a real one can still follow.
    const char* result = appId.empty() ? "no-app-id" : appId_.empty() ? "initialized" : "already-initialized";
    if (appId_.empty()) appId_ = appId;
    world_.service<Trace>().write(
        "ad-request", {{"service", "display"}, {"kind", "initialize"}, {"unit", appId}, {"result", result}});
}

AdLink DisplayAds::link(AdKind kind, std::string unit) { return AdLink(self_, kind, std::move(unit)); }

std::shared_ptr<AdView> DisplayAds::createView(AdKind kind, std::string unit, AdSize size, AdPosition position) {
    std::shared_ptr<AdView> view(new AdView(link(kind, std::move(unit)), size, position));
    std::erase_if(views_, [](const std::weak_ptr<AdView>& v) { return v.expired(); });
    views_.push_back(view);
    return view;
}

std::shared_ptr<AdView> DisplayAds::createBanner(std::string unit, AdSize size, AdPosition position) {
    return createView(AdKind::Banner, std::move(unit), size, position);
}

std::shared_ptr<AdView> DisplayAds::createNativeExpress(std::string unit, AdSize size, AdPosition position) {
    return createView(AdKind::NativeExpress, std::move(unit), size, position);
}

std::shared_ptr<InterstitialAd> DisplayAds::createInterstitial(std::string unit) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(link(AdKind::Interstitial, std::move(unit))));
}

std::shared_ptr<RewardedVideoAd> DisplayAds::rewardedVideo() {
    if (!rewarded_) rewarded_.reset(new RewardedVideoAd(link(AdKind::Rewarded, "")));
    return rewarded_;
}

std::shared_ptr<NativeAdLoader> DisplayAds::createNativeLoader(std::string unit) {
    return std::shared_ptr<NativeAdLoader>(new NativeAdLoader(link(AdKind::Native, std::move(unit))));
}

std::vector<std::shared_ptr<const AdView>> DisplayAds::visibleViews() const {
    std::vector<std::shared_ptr<const AdView>> out;
    for (auto& weak : views_)
        if (auto view = weak.lock(); view && view->isVisible()) out.push_back(view);
    return out;
}

bool DisplayAds::openOverlay(AdKind kind, const std::string& unit, std::function<void()> onOpen,
                             std::function<void(bool early)> onEnd, std::function<void()> onClick) {
    if (overlay_) return false;
    const double now = world_.unscaledTime();
    overlay_ = AdOverlay{"display", adKindName(kind), unit, now, now + config_.showSeconds};
    overlayClick_ = std::move(onClick);
    overlayEnd_ = std::move(onEnd);
    overlayClosing_ = false;
    const std::uint64_t show = ++overlayShow_;
    queue_.after(0, std::move(onOpen));
    queue_.after(config_.showSeconds, [this, show] { endOverlay(show, false); });
    return true;
}

void DisplayAds::endOverlay(std::uint64_t show, bool early) {
    // If show 1 was closed early, its timed end is still queued; should it fire during show 2, 1
    // differs from 2 and it returns.
    if (!overlay_ || show != overlayShow_) return;
    // Taken out before the state is cleared, and run after, so the callback finds the slot free
    // and may open another ad without having it wiped here.
    auto end = std::move(overlayEnd_);
    overlay_.reset();
    overlayClick_ = nullptr;
    overlayEnd_ = nullptr;
    overlayClosing_ = false;
    if (end) end(early);
}

bool DisplayAds::tapView(const AdView& view) {
    // Matching by address yields the service's own non-const pointer to click; an expired entry
    // locks to null and matches nothing.
    for (auto& weak : views_)
        if (auto v = weak.lock(); v.get() == &view) return v->click();
    return false;
}

bool DisplayAds::clickOverlay() {
    if (!overlay_ || overlayClosing_ || !overlayClick_) return false;
    // Runs from a copy, so the callback survives even if overlayClick_ is cleared while it runs.
    auto click = overlayClick_;
    click();
    return true;
}

bool DisplayAds::closeOverlay() {
    if (!overlay_ || overlayClosing_) return false;
    overlayClosing_ = true;
    // If the ad was shown in this same frame, its opening callback was queued earlier with the
    // same due time and so still runs before this end.
    queue_.after(0, [this, show = overlayShow_] { endOverlay(show, true); });
    return true;
}

}  // namespace engine
