// engine/services/interstitial_ad.h
// A full-screen interstitial of the display-ad service: load, ask whether it is loaded,
// show it once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/action_list.h"
#include "engine/services/ad_link.h"

namespace engine {

// Usage contract:
// - show() shows only a loaded ad, and only while no other full-screen ad is up, and says
//   whether it did; it reports opening in the next frame and closed after showSeconds. A
//   shown ad is used up: isLoaded() is false again until the next load completes.
// - Dropping the ad during its show silences its listeners; the trace still records the
//   show's opening, taps and close.
// - A tap on the overlay (DisplayAds::clickOverlay) reports leaving the application;
//   closing it (DisplayAds::closeOverlay) reports closed in the next frame.
// - loadAd() while loading starts over; while showing it is refused.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    void loadAd();
    bool isLoaded() const { return loaded_ && !destroyed_; }
    bool show();
    void destroy();

    const std::string& unit() const { return link_.unit(); }
    bool isShowing() const { return showing_; }

private:
    friend class DisplayAds;
    explicit InterstitialAd(AdLink link) : link_(std::move(link)) {}
    void tapped();

    AdLink link_;
    std::uint32_t loadSerial_ = 0;
    bool loaded_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
