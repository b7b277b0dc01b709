// ads/ui/sample.cpp
#include "ads/ui/sample.h"

#include <string>

#include "ads/mediation/morva_sdk.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

namespace ads {
namespace {

// Connects the test screen's buttons and frame callbacks to the ad manager, the texts and the
// scene manager. Handlers that need the manager look it up at each call and check it for null, as
// they do the linked texts and panel, so a missing one skips only its own step. The back key and
// the reload button share this helper, which loads the current scene again by name.
void reloadCurrentScene(engine::World& world) {
    auto& scenes = world.service<engine::SceneManager>();
    scenes.LoadScene(scenes.currentName());
}

}  // namespace

// These strings are the names scene files use for links and button targets, so renaming one here
// breaks the scenes that use it.
void Sample::reflect(engine::Reflect<Sample>& r) {
    r.field("text", &Sample::text)
     .field("txtRewarded", &Sample::txtRewarded)
     .field("count", &Sample::count)
     .field("pnDone", &Sample::pnDone)
     .field("money", &Sample::money)
     .op("ButtonClick", &Sample::ButtonClick)
     .op("resetDone", &Sample::resetDone)
     .op("btnReward", &Sample::btnReward)
     .op("btnShowNative", &Sample::btnShowNative)
     .op("btnHideNative", &Sample::btnHideNative)
     .op("btnReloadScene", &Sample::btnReloadScene);
}

void Sample::Start() {
    if (MorvaSdk* sdk = MorvaSdk::Instance()) {
        sdk->LogScreen("Main Menu");
        sdk->SetGenderAge(engine::Gender::Male, 28);
    }
}

void Sample::Update() {
    if (world().service<engine::Input>().GetKeyDown("Escape")) {
        engine::log().info("Reloading Level");
        reloadCurrentScene(world());
    }
    // Written again every frame, so text put there by other code lasts only until the next Update.
    if (txtRewarded) txtRewarded->text = std::to_string(money);
}

// The counter shows the presses before this one; the report names the new total.
void Sample::ButtonClick() {
    MorvaSdk* sdk = MorvaSdk::Instance();
    if (sdk) sdk->ShowSequence(1);
    if (text) text->text = " Button Clicked " + std::to_string(count);
    ++count;
    if (pnDone) pnDone->SetActive(true);
    if (sdk) sdk->LogScreen("Level : " + std::to_string(count));
}

void Sample::resetDone() {
    if (pnDone) pnDone->SetActive(false);
}

void Sample::btnReward() {
    engine::log().info("rewarded video");
    if (MorvaSdk* sdk = MorvaSdk::Instance()) sdk->ShowSequence(2);
}

void Sample::btnShowNative() {
    if (MorvaSdk* sdk = MorvaSdk::Instance()) sdk->ShowBanner();
}

void Sample::btnHideNative() {
    if (MorvaSdk* sdk = MorvaSdk::Instance()) sdk->HideBanner();
}

void Sample::btnReloadScene() { reloadCurrentScene(world()); }

}  // namespace ads
