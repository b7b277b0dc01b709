// engine/services/ad_services_config.h
// Settings of the stand-in outside services, from the `--services FILE` JSON: which
// display-ad kinds fill and after how long, what a show lasts, whether the video-ad
// service is supported and when its placements are ready, what a video show ends with.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/ad_types.h"

namespace engine {

class World;

// One display-ad kind: a load fills after `loadSeconds` of unscaled time, or fails with
// `error` when `fill` is false.
struct AdFillConfig {
    bool fill = true;
    double loadSeconds = 1;
    std::string error = "No fill";
};

struct DisplayAdsConfig {
    AdFillConfig banner, interstitial, rewarded, nativeExpress, native;
    double showSeconds = 2;   // a full-screen show, or a tapped view's visit outside the game
    AdReward reward;          // granted by a rewarded video that ran to its end

    const AdFillConfig& fillFor(AdKind kind) const;
    AdFillConfig& fillFor(AdKind kind);
};

struct VideoAdsConfig {
    bool supported = true;
    double readySeconds = 1;   // after initialising, and again after each show
    std::map<std::string, bool, std::less<>> placements = {{"video", true}, {"rewardedVideo", true}};
    ShowResult result = ShowResult::Finished;
    double showSeconds = 2;
};

struct AdServicesConfig {
    DisplayAdsConfig display;
    VideoAdsConfig video;

    // Every key is optional and defaults as above; "placements" entries are merged over
    // the defaults. Unknown keys, wrong types and negative times are errors: the result is
    // empty and `error` names the place ("services: /display/banner/loadSeconds: expected
    // a number of seconds (0 or more), got \"soon\"").
    static std::optional<AdServicesConfig> parse(std::string_view json, std::string& error,
                                                 const std::string& source = "services");
    static std::optional<AdServicesConfig> load(const std::string& path, std::string& error);

    // Hands the settings to the world's DisplayAds and VideoAds services.
    void applyTo(World& world) const;
};

}  // namespace engine
