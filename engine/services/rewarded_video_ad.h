// engine/services/rewarded_video_ad.h
// The display-ad service's single rewarded-video object (DisplayAds::rewardedVideo()):
// load a video for a unit, ask whether one is loaded, show it; watching it to the end
// grants the configured reward.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/action_list.h"
#include "engine/services/ad_link.h"
#include "engine/services/ad_types.h"

namespace engine {

// Usage contract:
// - One video at a time: loadAd() while a load is under way or a video is loaded is
//   ignored (traced "busy" or "already-loaded"); while a video shows, the next may load.
// - show() shows a loaded video while no other full-screen ad is up, and says whether it
//   did: opening and started
//   in the next frame, then after showSeconds rewarded (the configured reward) and closed.
//   A shown video is used up.
// - A tap on the overlay (DisplayAds::clickOverlay) reports leaving the application.
//   Closing it before its time (DisplayAds::closeOverlay) reports only closed, in the next
//   frame: the reward is forfeit.
// - Listeners stay attached across loads; attach them once.
class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
public:
    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdStarted;
    Event<const AdReward&> onAdRewarded;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    void loadAd(std::string unit);
    bool isLoaded() const { return loaded_; }
    bool show();

    // The unit of the latest load.
    const std::string& unit() const { return link_.unit(); }
    bool isShowing() const { return showing_; }

private:
    friend class DisplayAds;
    explicit RewardedVideoAd(AdLink link) : link_(std::move(link)) {}
    void tapped();

    AdLink link_;
    bool loading_ = false;
    bool loaded_ = false;
    bool showing_ = false;
};

}  // namespace engine
