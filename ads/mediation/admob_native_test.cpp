// ads/mediation/admob_native_test.cpp
#include "ads/mediation/admob_native_test.h"

#include <array>
#include <string_view>

#include "ads/mediation/ad_settings.h"
#include "engine/log/log.h"

namespace ads {

using engine::log;

// Loads two native ads and ties scene objects to the app-install one. Awake reads the unit id that
// Start's requests need. The listeners only store an ad and set a flag, and Update turns the
// app-install flag into one registration pass over Cubes.
void AdmobNativeTest::reflect(engine::Reflect<AdmobNativeTest>& r) {
    r.field("Cubes", &AdmobNativeTest::Cubes).op("Request", &AdmobNativeTest::Request);
}

void AdmobNativeTest::Awake() { AdUnitID = groupSetting(world(), "makerNativeAd", "unit"); }

void AdmobNativeTest::Start() { Request(); }

// The stand-in service delivers one ad per loader, of its first kind: one loader per kind.
void AdmobNativeTest::Request() {
    engine::NativeAdLoader& content = requests_.create(world(), AdUnitID);
    content.forContentAd();
    content.onContentAdLoaded.AddListener([this](const std::shared_ptr<engine::NativeAd>& ad) {
        log().info("Content ad loaded.");
        contentAdLoaded = true;
        contentAd = ad;
    });
    engine::NativeAdLoader& appInstall = requests_.create(world(), AdUnitID);
    appInstall.forAppInstallAd();
    appInstall.onAppInstallAdLoaded.AddListener([this](const std::shared_ptr<engine::NativeAd>& ad) {
        log().info("App install ad loaded.");
        // The ad is stored before the flag is raised, because registerCubes dereferences it once
        // Update sees the flag.
        appInstallAd = ad;
        appInstallAdLoaded = true;
    });
    for (engine::NativeAdLoader* loader : {&content, &appInstall}) {
        loader->onAdFailedToLoad.AddListener([this](const std::string& message) {
            log().info("Native ad failed to load: " + message);
            appInstallAdLoaded = false;
        });
        // The load starts after the listeners are attached, so no result can arrive unheard.
        loader->loadAd();
    }
}

void AdmobNativeTest::Update() {
    if (!appInstallAdLoaded) return;
    // Cleared first, so one loaded ad is registered once and not on every frame.
    appInstallAdLoaded = false;
    registerCubes();
}

void AdmobNativeTest::registerCubes() {
    static constexpr std::array<std::string_view, kCubes> assets = {"body", "price", "callToAction", "headline",
                                                                    "icon", "store", "adChoicesLogo"};
    if (Cubes.size() < kCubes)
        log().error("AdmobNativeTest on " + gameObject().path() + ": Cubes has " + std::to_string(Cubes.size()) +
                    " objects, " + std::to_string(kCubes) + " are needed; the missing ones are not registered");
    // Stops at the shorter of the two lists: with five cubes, body to icon are registered, and
    // store and adChoicesLogo are left out.
    for (std::size_t i = 0; i < kCubes && i < Cubes.size(); ++i) appInstallAd->registerObject(assets[i], *Cubes[i]);
}

}  // namespace ads
