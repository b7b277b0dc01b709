// engine/services/ad_view.cpp
#include "engine/services/ad_view.h"

#include "engine/services/ad_services_config.h"

namespace engine {

// Carries a view from load request to screen, tap and removal, tracing through link_. Visibility
// is derived from the loaded, shown and destroyed flags, so a finished load can bring a view up
// without a show(). Deferred callbacks hold a weak reference and recheck destroyed_, so a dropped
// or destroyed view stays silent. A load callback must also carry the newest serial: after two
// quick requests, serial 1 is ignored and 2 counts.
void AdView::loadAd() {
    if (destroyed_) {
        link_.trace("ad-request", "destroyed");
        return;
    }
    link_.trace("ad-request", "requested");
    const std::uint32_t serial = ++loadSerial_;
    link_.afterLoad([self = weak_from_this(), serial](bool filled, const std::string& error) {
        auto me = self.lock();
        if (!me || me->destroyed_ || me->loadSerial_ != serial) return;
        // Read before deliverLoad, which is handed loaded_ and may change it; a reload of a view
        // already up is then not traced as shown again.
        const bool wasVisible = me->isVisible();
        me->link_.deliverLoad(filled, error, me->loaded_, me->onAdLoaded, me->onAdFailedToLoad);
        // A view asked to show before its ad was in appears now.
        if (!wasVisible && me->isVisible()) me->link_.trace("ad-show", "shown");
    });
}

// Traced "shown" only when the view is on the screen; before its load it shows once loaded.
void AdView::show() {
    link_.trace("ad-show", destroyed_ ? "destroyed" : loaded_ ? "shown" : "not-loaded");
    shown_ = true;
}

void AdView::hide() {
    link_.trace("ad-show", destroyed_ ? "destroyed" : "hidden");
    shown_ = false;
}

void AdView::destroy() {
    if (destroyed_) return;
    link_.trace("ad-show", "destroyed");
    destroyed_ = true;
}

bool AdView::click() {
    const DisplayAdsConfig* config = link_.config();
    if (!config || !isVisible() || away_) return false;
    link_.trace("ad-event", "click");
    away_ = true;
    auto self = weak_from_this();
    link_.after(0, [self] {
        auto me = self.lock();
        if (!me || me->destroyed_) return;
        me->link_.deliver(me->onAdOpening, "opening");
        me->link_.deliver(me->onAdLeavingApplication, "left-application");
    });
    link_.after(config->showSeconds, [self] {
        auto me = self.lock();
        if (!me || me->destroyed_) return;
        me->away_ = false;
        me->link_.deliver(me->onAdClosed, "closed");
    });
    return true;
}

}  // namespace engine
