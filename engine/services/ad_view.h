// engine/services/ad_view.h
// A banner or native-express view of the display-ad service: created with its unit, size
// and position, loaded, shown and hidden, tapped by the user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/reflect/action_list.h"
#include "engine/services/ad_link.h"
#include "engine/services/ad_types.h"

namespace engine {

// Usage contract:
// - A loaded view is on the screen unless hide() was called (before or after the load);
//   show() puts it back. A failed reload keeps the ad already shown.
// - A tap (click()) on a visible view reports opening and leaving the application in the
//   next frame and closed when the user comes back, showSeconds later.
// - destroy() takes it off the screen for good and drops its pending events.
class AdView : public std::enable_shared_from_this<AdView> {
public:
    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;   // the service's message
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    void loadAd();
    void show();
    void hide();
    void destroy();
    // False, and nothing happens, unless the view is visible and not already tapped.
    bool click();

    AdKind kind() const { return link_.kind(); }
    const std::string& unit() const { return link_.unit(); }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return loaded_ && shown_ && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }

private:
    friend class DisplayAds;
    AdView(AdLink link, AdSize size, AdPosition position) : link_(std::move(link)), size_(size), position_(position) {}

    AdLink link_;
    AdSize size_;
    AdPosition position_;
    std::uint32_t loadSerial_ = 0;   // a newer load supersedes an older one
    bool loaded_ = false;
    bool shown_ = true;
    bool destroyed_ = false;
    bool away_ = false;   // tapped; the user is outside the game
};

}  // namespace engine
