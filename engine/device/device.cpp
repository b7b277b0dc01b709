// engine/device/device.cpp
#include "engine/device/device.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/settings.h"
#include "engine/device/url_launcher.h"
#include "engine/device/url_policy.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"

namespace engine {
namespace {

// Turns the game's requests to the device into trace events and, for links, a call to a launcher.
// A link passes the URL check first, then the trace, then the launcher if the setting is on; app
// facts are read from Settings on each call. The sleep, fullscreen and indicator calls keep their
// state and trace only a change of it. The indicator is also ended from a hook run at the end of
// the frame, once the scene roots noted at its start are gone.
LocalDate systemToday() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 99 and 11 become 1999 and 12.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// A refused URL may hold anything; the log line shows it escaped and cut to a sane length.
std::string printable(std::string_view url) { return escapedForLog(url, 200, false); }

}  // namespace

const char* platformName(Platform p) {
    switch (p) {
        case Platform::android: return "android";
        case Platform::ios: return "ios";
        case Platform::other: break;
    }
    return "other";
}

const char* activityIndicatorStyleName(ActivityIndicatorStyle s) {
    switch (s) {
        case ActivityIndicatorStyle::large: return "large";
        case ActivityIndicatorStyle::small: return "small";
        case ActivityIndicatorStyle::inversedLarge: return "inversedLarge";
        case ActivityIndicatorStyle::inversedSmall: return "inversedSmall";
    }
    return "large";
}

Device::Device(World& world) : world_(world), launcher_(launchUrl), clock_(systemToday) {
    hook_ = world.addHook(Phase::EndOfFrame, [this] { endOfFrame(); });
}

Device::~Device() {
    // The hook holds this, so the world must drop it before the device goes.
    world_.removeHook(hook_);
    reapLaunchedOpeners();
}

bool Device::OpenURL(std::string_view url) {
    Trace& trace = world_.service<Trace>();
    std::string reason;
    if (!isOpenableUrl(url, reason)) {
        log().error("OpenURL: refused \"" + printable(url) + "\": " + reason);
        trace.write("url-refused", {{"url", printable(url)}, {"reason", reason}});
        return false;
    }
    const std::string link(url);
    trace.write("url-opened", {{"url", link}});
    if (world_.service<Settings>().getBool("openUrls")) {
        std::string error;
        if (!launcher_ || !launcher_(link, error)) log().error("OpenURL: " + link + ": " + error);
    }
    // True means the link was allowed, even if launching is off or failed.
    return true;
}

void Device::Quit() {
    if (quit_) return;
    quit_ = true;
    world_.service<Trace>().write("quit");
}

std::string Device::bundleId() const { return world_.service<Settings>().getString("bundleId"); }

Platform Device::platform() const {
    const std::string p = world_.service<Settings>().getString("platform");
    return p == "android" ? Platform::android : p == "ios" ? Platform::ios : Platform::other;
}

bool Device::isDevelopmentBuild() const { return world_.service<Settings>().getBool("devBuild"); }

void Device::StartActivityIndicator() {
    // A start while already running takes the roots loaded now as the new ones to wait for,
    // without a second trace line.
    spinnerScenes_.clear();
    for (const auto& scene : world_.scenes())
        for (const SceneObject* root : scene->roots()) spinnerScenes_.push_back(root->handle());
    if (spinning_) return;
    spinning_ = true;
    world_.service<Trace>().write("activity-indicator",
                                  {{"running", true}, {"style", activityIndicatorStyleName(style_)}});
}

void Device::StopActivityIndicator() {
    spinnerScenes_.clear();
    if (!spinning_) return;
    spinning_ = false;
    world_.service<Trace>().write("activity-indicator", {{"running", false}});
}

void Device::endOfFrame() {
    // With no roots noted, none_of would be true at once, so such a spinner runs until
    // StopActivityIndicator is called.
    if (!spinning_ || spinnerScenes_.empty()) return;
    // Handles resolve to null once their object is gone, and one root still alive keeps the
    // spinner on.
    const bool gone = std::none_of(spinnerScenes_.begin(), spinnerScenes_.end(),
                                   [](Handle h) { return Object::resolve(h) != nullptr; });
    if (gone) StopActivityIndicator();
}

void Device::setSleepTimeout(SleepTimeout timeout) {
    if (timeout == sleep_) return;
    sleep_ = timeout;
    world_.service<Trace>().write("sleep-timeout", {{"value", timeout == SleepTimeout::neverSleep ? "never" : "system"}});
}

void Device::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    world_.service<Trace>().write("fullscreen", {{"on", on}});
}

// An empty function would make today() throw, so it is swapped for the system clock.
void Device::setClock(std::function<LocalDate()> clock) { clock_ = clock ? std::move(clock) : systemToday; }

}  // namespace engine
