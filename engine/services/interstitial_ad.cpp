// engine/services/interstitial_ad.cpp
#include "engine/services/interstitial_ad.h"

namespace engine {

// Runs one interstitial through load, show and close, with link_ doing the loading, overlay and
// tracing. Three flags and a serial carry the state: loadAd() clears loaded_, show() needs it set
// and swaps it for showing_, and the close callback clears showing_. Callbacks hold only weak
// references, so a pending one never keeps the ad alive.
void InterstitialAd::loadAd() {
    if (destroyed_ || showing_) {
        link_.trace("ad-request", destroyed_ ? "destroyed" : "busy");
        return;
    }
    link_.trace("ad-request", "requested");
    loaded_ = false;
    // Calling loadAd() twice before the first load ends gives serials 1 and 2; the first callback
    // then finds loadSerial_ at 2 and returns without reporting.
    const std::uint32_t serial = ++loadSerial_;
    link_.afterLoad([self = weak_from_this(), serial](bool filled, const std::string& error) {
        auto me = self.lock();
        if (!me || me->destroyed_ || me->loadSerial_ != serial) return;
        me->link_.deliverLoad(filled, error, me->loaded_, me->onAdLoaded, me->onAdFailedToLoad);
    });
}

bool InterstitialAd::show() {
    if (!isLoaded()) {
        link_.trace("ad-show", destroyed_ ? "destroyed" : "not-loaded");
        return false;
    }
    auto self = weak_from_this();
    auto live = [self]() -> std::shared_ptr<InterstitialAd> {
        auto me = self.lock();
        return me && !me->destroyed_ ? me : nullptr;
    };
    // The trace follows the show to its end even when the caller drops the ad meanwhile (the
    // ad manager replaces a slot right after showing it); only the listeners go with the ad.
    const AdLink link = link_;
    const bool opened = link_.openOverlay(
        [live, link] {
            link.trace("ad-event", "opening");
            if (auto me = live()) me->onAdOpening.Invoke();
        },
        [self, live, link](bool early) {
            // Uses self rather than live(), so showing_ is cleared even on an ad destroyed during
            // its show, while onAdClosed stays silent for it.
            if (auto me = self.lock()) me->showing_ = false;
            link.trace("ad-event", "closed", early ? nlohmann::json{{"early", true}} : nlohmann::json::object());
            if (auto me = live()) me->onAdClosed.Invoke();
        },
        [live, link] {
            link.trace("ad-event", "click");
            if (auto me = live()) me->tapped();
        });
    if (!opened) {
        link_.trace("ad-show", "busy");
        return false;
    }
    link_.trace("ad-show", "shown");
    loaded_ = false;
    showing_ = true;
    return true;
}

void InterstitialAd::destroy() {
    if (destroyed_) return;
    link_.trace("ad-show", "destroyed");
    destroyed_ = true;
}

void InterstitialAd::tapped() {
    // The ad can be dropped or destroyed before the deferred call runs, so both are checked again
    // inside it.
    link_.after(0, [self = weak_from_this()] {
        auto me = self.lock();
        if (me && !me->destroyed_) me->link_.deliver(me->onAdLeavingApplication, "left-application");
    });
}

}  // namespace engine
