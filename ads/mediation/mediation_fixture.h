// ads/mediation/mediation_fixture.h
// A fresh world with the ad settings of a build, quick stand-in services (loads finish in
// the next frame) and the log captured; as a test fixture, or built once per table case.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/services/display_ads.h"
#include "engine/services/register_types.h"
#include "engine/services/video_ads.h"

namespace ads::testing {

constexpr double kFrame = 1.0 / 60;

struct AdWorld {
    engine::World world;
    engine::LogCapture log;
    engine::DisplayAdsConfig display;
    engine::VideoAdsConfig video;

    AdWorld() {
        engine::registerServicesTypes();
        world.service<engine::Settings>().values = {
            {"bundleId", "com.example.shipyard"},
            {"adTestUnits",
             {{"banner", "test-banner"},
              {"nativeExpress", "test-native-express"},
              {"interstitial", "test-interstitial"},
              {"rewarded", "test-rewarded"},
              {"native", "test-native"}}},
            {"makerNativeAd", {{"unit", "maker-native"}, {"appId", "maker-app"}, {"template1", 11111111}, {"template2", 22222222}}},
            {"storeHosts", {{"google", "https://play.example.com"}, {"amazon", "https://apps.example.com"}}}};
        for (auto* kind : {&display.banner, &display.interstitial, &display.rewarded, &display.nativeExpress, &display.native})
            kind->loadSeconds = 0;
        video.readySeconds = 0;
        applyServices();
    }

    // Hands changed `display` / `video` settings to the stand-ins.
    void applyServices() {
        world.service<engine::DisplayAds>().configure(display);
        world.service<engine::VideoAds>().configure(video);
    }
    void developmentBuild(bool on) { world.service<engine::Settings>().values["devBuild"] = on; }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame) + 1); }

    std::vector<std::string> lines() const { return log.texts(); }
    int count(const std::string& line) const {
        int n = 0;
        for (auto& t : log.texts()) n += t == line;
        return n;
    }
    // Trace lines of one kind ("ad-request", "ad-show", "ad-event", "analytics").
    std::vector<nlohmann::json> traced(const std::string& event) const {
        const auto* trace = world.findService<engine::Trace>();
        return trace ? trace->events(event) : std::vector<nlohmann::json>{};
    }
};

class MediationFixture : public ::testing::Test, public AdWorld {};

}  // namespace ads::testing
