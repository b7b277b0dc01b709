// engine/services/rewarded_video_ad.cpp
#include "engine/services/rewarded_video_ad.h"

#include "engine/services/ad_services_config.h"

namespace engine {

// Takes a rewarded video through load, show and close with three flags: a request sets loading_,
// the answer clears it and hands loaded_ to the link with the outcome, and show() trades loaded_
// for showing_. Because loaded_ is dropped as soon as the video opens, the next one can load while
// this one plays. Callbacks lock a weak pointer first, so nothing is reported once the object is
// gone.
void RewardedVideoAd::loadAd(std::string unit) {
    if (loading_ || loaded_) {
        link_.trace("ad-request", loading_ ? "busy" : "already-loaded", {{"requestedUnit", unit}});
        return;
    }
    link_.setUnit(std::move(unit));
    link_.trace("ad-request", "requested");
    loading_ = true;
    link_.afterLoad([self = weak_from_this()](bool filled, const std::string& error) {
        auto me = self.lock();
        if (!me) return;
        me->loading_ = false;
        me->link_.deliverLoad(filled, error, me->loaded_, me->onAdLoaded, me->onAdFailedToLoad);
    });
}

bool RewardedVideoAd::show() {
    const DisplayAdsConfig* config = link_.config();
    if (!loaded_ || !config) {
        link_.trace("ad-show", "not-loaded");
        return false;
    }
    // The reward is copied when the show begins, so a later change of the settings does not alter
    // what this video grants.
    const AdReward reward = config->reward;
    auto self = weak_from_this();
    const bool opened = link_.openOverlay(
        [self] {
            if (auto me = self.lock()) {
                me->link_.deliver(me->onAdOpening, "opening");
                me->link_.deliver(me->onAdStarted, "started");
            }
        },
        [self, reward](bool early) {
            auto me = self.lock();
            if (!me) return;
            // Cleared before the closing events go out, so a listener that asks isShowing()
            // already gets false.
            me->showing_ = false;
            // Closed before its end, as a player skips a video on a phone: no reward.
            if (early) {
                me->link_.deliver(me->onAdClosed, "closed", {{"early", true}});
                return;
            }
            me->link_.trace("ad-event", "rewarded", {{"rewardType", reward.type}, {"rewardAmount", reward.amount}});
            me->onAdRewarded.Invoke(reward);
            me->link_.deliver(me->onAdClosed, "closed");
        },
        [self] {
            if (auto me = self.lock()) me->tapped();
        });
    // The flags are untouched on this path, so a video refused because the screen was taken stays
    // loaded for a later show().
    if (!opened) {
        link_.trace("ad-show", "busy");
        return false;
    }
    link_.trace("ad-show", "shown");
    loaded_ = false;
    showing_ = true;
    return true;
}

void RewardedVideoAd::tapped() {
    link_.trace("ad-event", "click");
    link_.after(0, [self = weak_from_this()] {
        if (auto me = self.lock()) me->link_.deliver(me->onAdLeavingApplication, "left-application");
    });
}

}  // namespace engine
