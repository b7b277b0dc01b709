// engine/device/device.h
// What the game asks of the device: open a link, quit, the app's package id and platform,
// the activity indicator, the screen's sleep timeout, today's date, the development-build
// flag. Every request is recorded in the trace. Links are opened only when the settings say
// a desktop session wants them (Settings "openUrls": true); headless runs and tests only
// record them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

enum class Platform { android, ios, other };
enum class ActivityIndicatorStyle { large, small, inversedLarge, inversedSmall };
enum class SleepTimeout { systemSetting, neverSleep };

struct LocalDate {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

class Device final : public Service {
public:
    explicit Device(World& world);
    ~Device() override;

    // Only http(s) pages and market:/itms-apps: store links (url_policy.h). An allowed link
    // is traced as "url-opened" and handed to the launcher when "openUrls" is on; anything
    // else writes one error line, is traced as "url-refused" and opens nothing.
    bool OpenURL(std::string_view url);
    using Launcher = std::function<bool(const std::string& url, std::string& error)>;
    // The default starts xdg-open (url_launcher.h).
    void setUrlLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    // Asks the app to end the run cleanly after this frame (it flushes the preferences).
    void Quit();
    bool quitRequested() const { return quit_; }

    // From the settings: "bundleId", "platform" ("android", "ios", anything else is other),
    // "devBuild".
    std::string bundleId() const;
    Platform platform() const;
    bool isDevelopmentBuild() const;

    // The spinner shown while a scene loads. It stops by itself once the scenes loaded when
    // it started are gone (the next scene is up), or when told to.
    void StartActivityIndicator();
    void StopActivityIndicator();
    bool activityIndicatorRunning() const { return spinning_; }
    ActivityIndicatorStyle activityIndicatorStyle() const { return style_; }
    void setActivityIndicatorStyle(ActivityIndicatorStyle style) { style_ = style; }

    SleepTimeout sleepTimeout() const { return sleep_; }
    void setSleepTimeout(SleepTimeout timeout);

    // The window, where a front end has one: whether it does (it says so when it opens), and
    // whether the game wants it full screen (the front end follows once a frame). Asking is
    // traced ("fullscreen", `on`) when it changes; without a window nothing else happens.
    bool hasWindow() const { return window_; }
    void setHasWindow(bool has) { window_ = has; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);

    // The local date, from the system clock unless a clock is set (tests).
    LocalDate today() const { return clock_(); }
    void setClock(std::function<LocalDate()> clock);

private:
    void endOfFrame();

    World& world_;
    int hook_ = 0;
    Launcher launcher_;
    std::function<LocalDate()> clock_;
    bool quit_ = false;
    bool spinning_ = false;
    ActivityIndicatorStyle style_ = ActivityIndicatorStyle::large;
    std::vector<Handle> spinnerScenes_;   // roots of the scenes loaded when the spinner started
    SleepTimeout sleep_ = SleepTimeout::systemSetting;
    bool window_ = false;
    bool fullscreen_ = false;
};

const char* platformName(Platform p);
const char* activityIndicatorStyleName(ActivityIndicatorStyle s);

}  // namespace engine
