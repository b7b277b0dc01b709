// engine/services/display_ads.h
// Stand-in for the outside display-ad service: banner and native-express views,
// interstitials, the shared rewarded video and native ad loaders, with the loading times,
// fill and errors of the `--services` settings. A World service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/services/ad_link.h"
#include "engine/services/ad_services_config.h"
#include "engine/services/ad_types.h"
#include "engine/services/delay_queue.h"

namespace engine {

class AdView;
class InterstitialAd;
class NativeAdLoader;
class RewardedVideoAd;

// Usage contract:
// - Loads complete after the kind's loadSeconds of unscaled time (so also while the game
//   is paused), filled or failed with the configured message.
// - Events reach their listeners from a FrameStart hook, never inside the call that caused
//   them: a load with loadSeconds 0 reports in the next frame.
// - At most one full-screen ad (interstitial or rewarded video) is on the screen; it ends
//   after showSeconds, or earlier when the player closes it (closeOverlay). A show asked for
//   while one is up is refused.
// - Every request, show and event is written to the trace (`ad-request`, `ad-show`,
//   `ad-event` with service "display", kind, unit, result); queries such as isLoaded are not.
// - Ad objects belong to the caller; one that is dropped gets no more events, but a
//   full-screen show it started still ends on time.
class DisplayAds final : public Service {
public:
    explicit DisplayAds(World& world);
    ~DisplayAds() override;
    DisplayAds(const DisplayAds&) = delete;
    DisplayAds& operator=(const DisplayAds&) = delete;

    void configure(const DisplayAdsConfig& config) { config_ = config; }
    const DisplayAdsConfig& config() const { return config_; }

    // The start-up call with the application's id (traced: `ad-request`, kind "initialize",
    // the id as unit, "initialized", "already-initialized" or "no-app-id"). The stand-in
    // loads ads without it; a later call keeps the first id.
    void initialize(const std::string& appId);
    bool isInitialized() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }

    std::shared_ptr<AdView> createBanner(std::string unit, AdSize size, AdPosition position);
    std::shared_ptr<AdView> createNativeExpress(std::string unit, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(std::string unit);
    // The service's single rewarded-video object, the same on every call.
    std::shared_ptr<RewardedVideoAd> rewardedVideo();
    std::shared_ptr<NativeAdLoader> createNativeLoader(std::string unit);

    // For a front end: the full-screen ad being shown (null when none), the views on the
    // screen, and a tap on the full-screen ad (it then reports leaving the application).
    const AdOverlay* overlay() const { return overlay_ ? &*overlay_ : nullptr; }
    std::vector<std::shared_ptr<const AdView>> visibleViews() const;
    bool clickOverlay();
    // A tap on one of the visible views (the front end found it under the finger); false
    // when the view is not one of this service's or is already away.
    bool tapView(const AdView& view);
    // The player closes the full-screen ad before its time: it ends in the next frame with
    // the events of an end on time, its closing line marked "early", and a rewarded video
    // grants nothing. False when no ad is up or it is already closing; a closing ad takes
    // no more taps.
    bool closeOverlay();

private:
    friend class AdLink;

    AdLink link(AdKind kind, std::string unit);
    std::shared_ptr<AdView> createView(AdKind kind, std::string unit, AdSize size, AdPosition position);
    // Queues onOpen for the next frame and, showSeconds later, closes the overlay and runs
    // onEnd(false). False (nothing queued) while another overlay is up.
    bool openOverlay(AdKind kind, const std::string& unit, std::function<void()> onOpen,
                     std::function<void(bool early)> onEnd, std::function<void()> onClick);
    // Ends show number `show` if it is still the one up; a later show is left alone.
    void endOverlay(std::uint64_t show, bool early);

    World& world_;
    DisplayAdsConfig config_;
    DelayQueue queue_;
    std::shared_ptr<RewardedVideoAd> rewarded_;
    std::vector<std::weak_ptr<AdView>> views_;
    std::optional<AdOverlay> overlay_;
    std::function<void()> overlayClick_;
    std::function<void(bool early)> overlayEnd_;
    std::string appId_;
    std::uint64_t overlayShow_ = 0;   // counts shows, so a stale end finds a newer one
    bool overlayClosing_ = false;
    // What the ad objects hold on to; declared last so it goes first.
    std::shared_ptr<DisplayAds* const> self_;
};

}  // namespace engine
