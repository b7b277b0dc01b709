// ads/mediation/ad_mob.cpp
#include "ads/mediation/ad_mob.h"

#include <array>

#include "ads/mediation/ad_settings.h"
#include "ads/mediation/number_text.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/services/interstitial_ad.h"
#include "engine/services/rewarded_video_ad.h"

namespace ads {

using engine::log;

// Builds ad requests against the display-ad service and turns the events of the resulting objects
// into log lines. Each request resolves its unit through unitFor(), creates or fetches the
// service's object, attaches listeners where that kind has them and calls loadAd() last; the show
// calls then act on whatever the latest request left in the member. Listeners are wrapped by
// guard(), which holds `alive_` weakly, so an event that fires after the adapter has gone is
// dropped. The rewarded video is one object shared through the service, so its listeners are
// attached once per adapter and removed in the destructor.
AdMob::AdMob(engine::World& world) : world_(world), alive_(std::make_shared<AdMob*>(this)) {}

// Dropping `alive_` silences every handler; the views and slots go with the adapter.
AdMob::~AdMob() {
    // Empty until the first rewarded request; calling an empty std::function throws, and a throw
    // out of a destructor ends the program.
    if (detachRewarded_) detachRewarded_();
}

// Binds a member handler to this adapter as a callable with the same arguments. lock() keeps only
// the cell with the pointer alive, not the adapter, so a handler must not destroy its own adapter
// and then use members.
template <class... A>
std::function<void(A...)> AdMob::guard(void (AdMob::*handler)(A...)) {
    // The capture has to be weak: a strong copy of `alive_` would make lock() succeed after the
    // destructor and yield a dangling pointer.
    return [alive = std::weak_ptr<AdMob*>(alive_), handler](A... args) {
        if (auto self = alive.lock()) ((*self)->*handler)(args...);
    };
}

// The build kind is asked at each request, not remembered. Both interstitial slots pass
// AdKind::Interstitial, so in a development build they load the same test unit.
std::string AdMob::unitFor(engine::AdKind kind, const std::string& given) const {
    return world_.service<engine::Device>().isDevelopmentBuild() ? testUnitId(world_, kind) : given;
}

// Expects a newly created view: a second call on the same one would log each event twice. `native`
// changes the load handler only.
void AdMob::attachViewHandlers(engine::AdView& view, bool native) {
    view.onAdLoaded.AddListener(native ? guard(&AdMob::HandleOnAdLoadedNative) : guard(&AdMob::HandleOnAdLoaded));
    view.onAdFailedToLoad.AddListener(guard(&AdMob::HandleOnAdFailedToLoad));
    view.onAdOpening.AddListener(guard(&AdMob::HandleOnAdOpened));
    view.onAdClosed.AddListener(guard(&AdMob::HandleOnAdClosed));
    view.onAdLeavingApplication.AddListener(guard(&AdMob::HandleOnAdLeavingApplication));
}

// Requests carry nothing but the unit: no test-device marks, keywords or targeting, so
// building the request is implicit in loadAd().
void AdMob::RequestBanner(const std::string& adID, engine::AdSize adSize, engine::AdPosition adPosition) {
    const std::string unit = unitFor(engine::AdKind::Banner, adID);
    // The listeners belong to the view, not the adapter, so a repeated request needs them attached
    // again to the new view.
    bannerView = world_.service<engine::DisplayAds>().createBanner(unit, adSize, adPosition);
    attachViewHandlers(*bannerView, false);
    // Loading comes last, so no result can arrive before its listeners are in place.
    bannerView->loadAd();
}

void AdMob::ShowAdmobBanner() {
    if (bannerView) bannerView->show();
}
void AdMob::HideAdmobBanner() {
    if (bannerView) bannerView->hide();
}

void AdMob::RequestNativeExpressAdView(const std::string& adID, engine::AdPosition adPosition) {
    const std::string unit = unitFor(engine::AdKind::NativeExpress, adID);
    nativeExpress_ = world_.service<engine::DisplayAds>().createNativeExpress(unit, kNativeExpressSize, adPosition);
    // `true` selects the load handler that honours hideNative.
    attachViewHandlers(*nativeExpress_, true);
    nativeExpress_->loadAd();
}

void AdMob::ShowAdmobNative() {
    if (nativeExpress_) nativeExpress_->show();
}
void AdMob::HideAdmobNative() {
    if (nativeExpress_) nativeExpress_->hide();
}

// Interstitials get no handlers: their load failures leave no log line.
void AdMob::replaceInterstitial(std::shared_ptr<engine::InterstitialAd>& slot, const std::string& adUnitId) {
    // The new ad takes the slot at once, even from a loaded ad that was never shown, so showing
    // returns false until the new load completes.
    slot = world_.service<engine::DisplayAds>().createInterstitial(unitFor(engine::AdKind::Interstitial, adUnitId));
    slot->loadAd();
}

// A loaded ad that the service refuses (another full-screen ad is up) was not shown either.
bool AdMob::showIfLoaded(const std::shared_ptr<engine::InterstitialAd>& slot) {
    // The order matters: a slot never requested stops at the null check, and an ad still loading
    // stops before show().
    return slot && slot->isLoaded() && slot->show();
}

void AdMob::RequestInterstitial(const std::string& adUnitId) { replaceInterstitial(interstitial_, adUnitId); }
bool AdMob::ShowInterstitial() { return showIfLoaded(interstitial_); }
void AdMob::RequestHouseInterstitial(const std::string& adUnitId) { replaceInterstitial(houseInterstitial_, adUnitId); }
bool AdMob::ShowHouseInterstitial() { return showIfLoaded(houseInterstitial_); }

void AdMob::RequestRewardBasedVideo(const std::string& adUnitId) {
    const std::string unit = unitFor(engine::AdKind::Rewarded, adUnitId);
    rewardBasedVideo = world_.service<engine::DisplayAds>().rewardedVideo();
    // The object is shared and keeps its listeners across loads: attach them once.
    if (!rewardedHandlersAttached_) {
        rewardedHandlersAttached_ = true;
        engine::RewardedVideoAd& v = *rewardBasedVideo;
        // Braced initialisers run left to right, so the position is the key for removal: ids[4]
        // belongs to onAdRewarded. Keep this order and the removal list below in step.
        const std::array<engine::ListenerId, 7> ids = {
            v.onAdLoaded.AddListener(guard(&AdMob::HandleRewardBasedVideoLoaded)),
            v.onAdFailedToLoad.AddListener(guard(&AdMob::HandleRewardBasedVideoFailedToLoad)),
            v.onAdOpening.AddListener(guard(&AdMob::HandleRewardBasedVideoOpened)),
            v.onAdStarted.AddListener(guard(&AdMob::HandleRewardBasedVideoStarted)),
            v.onAdRewarded.AddListener(guard(&AdMob::HandleRewardBasedVideoRewarded)),
            v.onAdClosed.AddListener(guard(&AdMob::HandleRewardBasedVideoClosed)),
            v.onAdLeavingApplication.AddListener(guard(&AdMob::HandleRewardBasedVideoLeftApplication))};
        // Captures the video itself rather than `this`, so removal works even if the public
        // rewardBasedVideo member has been reset meanwhile.
        detachRewarded_ = [video = rewardBasedVideo, ids] {
            video->onAdLoaded.RemoveListener(ids[0]);
            video->onAdFailedToLoad.RemoveListener(ids[1]);
            video->onAdOpening.RemoveListener(ids[2]);
            video->onAdStarted.RemoveListener(ids[3]);
            video->onAdRewarded.RemoveListener(ids[4]);
            video->onAdClosed.RemoveListener(ids[5]);
            video->onAdLeavingApplication.RemoveListener(ids[6]);
        };
    }
    // Outside the block above: a later request only loads again, with the listeners already there.
    rewardBasedVideo->loadAd(unit);
}

void AdMob::HandleOnAdLoaded() { log().info("OnAdLoaded event received."); }

// hideNative is read when the load event arrives, so setting it between the request and the load
// still takes effect.
void AdMob::HandleOnAdLoadedNative() {
    log().info("OnAdLoaded event received.");
    if (hideNative) HideAdmobNative();
}

void AdMob::HandleOnAdFailedToLoad(const std::string& message) {
    log().info("Interstitial Failed to load: " + message);
}

void AdMob::HandleOnAdOpened() { log().info("HandleAdOpened event received"); }
void AdMob::HandleOnAdClosed() { log().info("HandleAdClosed event received"); }
void AdMob::HandleOnAdLeavingApplication() { log().info("HandleAdLeftApplication event received"); }
void AdMob::HandleRewardBasedVideoLoaded() { log().info("HandleRewardBasedVideoLoaded event received"); }

void AdMob::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log().info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdMob::HandleRewardBasedVideoOpened() { log().info("HandleRewardBasedVideoOpened event received"); }
void AdMob::HandleRewardBasedVideoStarted() { log().info("HandleRewardBasedVideoStarted event received"); }

// The reward is only logged: a rewarded video grants the player nothing.
void AdMob::HandleRewardBasedVideoRewarded(const engine::AdReward& reward) {
    // numberText() writes 2.5 as "2.5", where std::to_string would give "2.500000".
    log().info("HandleRewardBasedVideoRewarded event received for " + numberText(reward.amount) + " " + reward.type);
}

void AdMob::HandleRewardBasedVideoClosed() { log().info("HandleRewardBasedVideoClosed event received"); }
void AdMob::HandleRewardBasedVideoLeftApplication() {
    log().info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace ads
