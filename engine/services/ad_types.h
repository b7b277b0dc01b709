// engine/services/ad_types.h
// The small value types of the stand-in ad services: kinds, sizes, positions, rewards,
// show results, the picture of a native ad and the full-screen overlay a front end draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The display-ad service's ad kinds; also the keys of the "display" settings.
enum class AdKind { Banner, NativeExpress, Interstitial, Rewarded, Native };
const char* adKindName(AdKind kind);   // "banner", "nativeExpress", ...

// Where a banner or native-express view sits on the screen (values fixed: scenes store them).
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// A view size in density-independent pixels; the predefined sizes carry their usual names.
struct AdSize {
    int width = 0;
    int height = 0;
    bool fullWidth = false;   // the smart banner spans the screen width

    static constexpr AdSize banner() { return {320, 50}; }
    static constexpr AdSize mediumRectangle() { return {300, 250}; }
    static constexpr AdSize iabBanner() { return {468, 60}; }
    static constexpr AdSize leaderboard() { return {728, 90}; }
    static constexpr AdSize smartBanner() { return {0, 50, true}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// What a rewarded video grants when watched to the end.
struct AdReward {
    std::string type = "coins";
    double amount = 10;
};

// How a video-ad show ended (values fixed: the game's result handler switches on them).
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* showResultName(ShowResult result);   // "failed", "skipped", "finished"

// Which kind of native ad a loader asks for (values fixed: scenes store them).
enum class NativeAdType { CustomTemplate = 0, AppInstall = 1, Content = 2 };
const char* nativeAdTypeName(NativeAdType type);   // "customTemplate", "appInstall", "content"

// A picture of a native ad, undecoded: the UI module's Texture::decode turns the bytes
// into pixels; `path` is the same picture as a content asset ("ads/icon.png").
struct AdTexture {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// A full-screen ad on the screen: what a window front end draws over the game.
struct AdOverlay {
    std::string service;   // "display" or "video"
    std::string kind;      // "interstitial", "rewarded", or the video placement
    std::string unit;      // the ad unit, or the video game id
    double openedAt = 0;   // unscaled time
    double closesAt = 0;
};

}  // namespace engine
