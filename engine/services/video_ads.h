// engine/services/video_ads.h
// Stand-in for the outside video-ad service: initialise with a game id, ask whether a
// placement is ready, show it with or without a result callback. A World service.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/services/ad_services_config.h"
#include "engine/services/ad_types.h"
#include "engine/services/delay_queue.h"

namespace engine {

struct VideoShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

// Usage contract:
// - Not supported (settings): initialize does nothing and no placement is ever ready.
// - After initialize, each placement switched on in the settings is ready once
//   readySeconds of unscaled time have passed (never in the frame of the call), and again
//   readySeconds after each of its shows ends. Nothing is ready while a video is on the
//   screen; unknown placements never are.
// - show() of a ready placement puts the video on the screen (overlay()) for showSeconds;
//   then the callback gets the configured result. Showing a placement that is not ready
//   shows nothing and the callback gets Failed in the next frame.
// - closeOverlay() (the player closes the video) ends the show in the next frame as its
//   time would, with Skipped for a result and its line marked "early".
// - Every call but the queries is traced (`ad-request` for initialize, `ad-show`,
//   `ad-event`), with service "video", the placement as kind and the game id as unit.
class VideoAds final : public Service {
public:
    explicit VideoAds(World& world);

    void configure(const VideoAdsConfig& config) { config_ = config; }
    const VideoAdsConfig& config() const { return config_; }

    bool isSupported() const { return config_.supported; }
    bool isInitialized() const { return initialized_; }
    void initialize(std::string gameId, bool testMode = false);
    bool isReady(std::string_view placement) const;
    void show(std::string placement);
    void show(std::string placement, VideoShowOptions options);

    const AdOverlay* overlay() const { return overlay_ ? &*overlay_ : nullptr; }
    // False when no video is up or it is already closing.
    bool closeOverlay();
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

private:
    struct Readiness {
        double at = 0;              // unscaled time
        std::uint64_t afterFrame = 0;
    };
    // The show on the screen; `number` counts shows, so a stale end finds a newer one.
    struct Showing {
        std::uint64_t number = 0;
        std::string placement;
        ShowResult result = ShowResult::Finished;
        std::function<void(ShowResult)> callback;
        bool closing = false;
    };
    void trace(const char* event, const std::string& placement, std::string_view result,
               nlohmann::json extra = nlohmann::json::object());
    void makeReady(const std::string& placement);
    void endShow(std::uint64_t number, bool early);

    World& world_;
    VideoAdsConfig config_;
    DelayQueue queue_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::map<std::string, Readiness, std::less<>> ready_;   // placements that will be, or are, ready
    std::optional<AdOverlay> overlay_;
    std::optional<Showing> showing_;
    std::uint64_t shows_ = 0;
};

}  // namespace engine
