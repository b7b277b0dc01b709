// ads/mediation/ad_mob.h
// The thin adapter over the display-ad service: one banner, one native-express view, two
// interstitial slots (the first and the house slot) and the service's shared rewarded
// video. It builds the requests and logs the service's events; when to request or show is
// the ad manager's decision.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/reflect/action_list.h"
#include "engine/services/ad_types.h"

namespace engine {
class AdView;
class InterstitialAd;
class RewardedVideoAd;
}  // namespace engine

namespace ads {

// Usage contract:
// - In a development build every request loads the service's test unit of its kind
//   (settings "adTestUnits"), whatever unit id it is given; a release build uses the id.
// - The manager shows or hides the banner only when `bannerView` is set and shows a kind only
//   after requesting it; called earlier, show and hide do nothing and a show returns false.
// - No handler requests anything: there is no reload after a close or a failed load.
// - Handlers attached to the service's objects fall silent when the adapter goes; those on
//   the shared rewarded video are removed.
class AdMob {
public:
    explicit AdMob(engine::World& world);
    ~AdMob();
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;

    std::shared_ptr<engine::AdView> bannerView;
    std::shared_ptr<engine::RewardedVideoAd> rewardBasedVideo;   // the service's one object
    bool hideNative = false;   // hide the native-express view as soon as it has loaded

    void RequestBanner(const std::string& adID, engine::AdSize adSize, engine::AdPosition adPosition);
    void ShowAdmobBanner();
    void HideAdmobBanner();
    void RequestNativeExpressAdView(const std::string& adID, engine::AdPosition adPosition);
    void ShowAdmobNative();
    void HideAdmobNative();
    void RequestInterstitial(const std::string& adUnitId);
    bool ShowInterstitial();
    void RequestHouseInterstitial(const std::string& adUnitId);
    bool ShowHouseInterstitial();
    void RequestRewardBasedVideo(const std::string& adUnitId);

    const std::shared_ptr<engine::AdView>& nativeExpressAdView() const { return nativeExpress_; }
    const std::shared_ptr<engine::InterstitialAd>& interstitial() const { return interstitial_; }
    const std::shared_ptr<engine::InterstitialAd>& houseInterstitial() const { return houseInterstitial_; }

    // The native-express view's size, in the service's units.
    static constexpr engine::AdSize kNativeExpressSize{360, 320};

private:
    std::string unitFor(engine::AdKind kind, const std::string& given) const;
    // A handler that does nothing once this adapter is gone.
    template <class... A>
    std::function<void(A...)> guard(void (AdMob::*handler)(A...));
    void attachViewHandlers(engine::AdView& view, bool native);
    void replaceInterstitial(std::shared_ptr<engine::InterstitialAd>& slot, const std::string& adUnitId);
    static bool showIfLoaded(const std::shared_ptr<engine::InterstitialAd>& slot);

    void HandleOnAdLoaded();
    void HandleOnAdLoadedNative();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const engine::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    engine::World& world_;
    std::shared_ptr<engine::AdView> nativeExpress_;
    std::shared_ptr<engine::InterstitialAd> interstitial_;
    std::shared_ptr<engine::InterstitialAd> houseInterstitial_;
    bool rewardedHandlersAttached_ = false;
    // The shared rewarded video outlives this adapter: its listeners are removed with it.
    std::function<void()> detachRewarded_;
    std::shared_ptr<AdMob*> alive_;   // the handlers hold it weakly
};

}  // namespace ads
