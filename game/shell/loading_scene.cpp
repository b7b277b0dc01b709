// game/shell/loading_scene.cpp
#include "game/shell/loading_scene.h"

#include <nlohmann/json.hpp>

#include "ads/mediation/morva_sdk.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "game/shell/activity_dialog.h"

namespace game {

// Runs a background load and decides when its scene may take over. With a bar, each step of
// _Loading ends in a tween whose callback schedules the next call by name, until LoadingCompleted
// releases the hold; the scheduled names match the ops registered here. The shared state is async,
// which the steps read and OnClick replaces. Beside either path a routine waits on the load and
// handles its failure.
void LoadingScene::reflect(engine::Reflect<LoadingScene>& r) {
    r.field("load", &LoadingScene::load)
     .field("blackscreen", &LoadingScene::blackscreen)
     .field("level", &LoadingScene::level)
     .field("wait_after_loading", &LoadingScene::wait_after_loading)
     .op("_Loading", &LoadingScene::_Loading)
     .op("LoadingCompleted", &LoadingScene::LoadingCompleted)
     .op<std::string>("OnClick", &LoadingScene::OnClick)
     .op("startDialog", &LoadingScene::startDialogOp);
}

void LoadingScene::Start() {
    world().setTimeScale(1);
    async = world().service<engine::SceneManager>().LoadSceneAsync(level);
    async->allowSceneActivation = false;
    // Started before the branch, so a failed load is caught both with and without a bar.
    StartRoutine(BackToMenuIfItFails(async));
    if (load) {
        _Loading();
    } else {
        startDialog();
        async->allowSceneActivation = true;
    }
    if (auto* ads = ads::MorvaSdk::Instance()) ads->HideBanner();
}

bool LoadingScene::hasLoad(const char* op) const {
    if (async) return true;
    engine::log().error("LoadingScene on " + gameObject().path() + ": " + op +
                        " before any background load was started; nothing to follow");
    return false;
}

void LoadingScene::_Loading() {
    if (!hasLoad("_Loading")) return;
    engine::Ref<LoadingScene> self = this;   // the bar may outlive this component
    // A held load stops at 0.9, so waiting for 1 here would never end. A step that reads 0.3 moves
    // the bar to 0.3, and the next reading comes 1.5 s later.
    if (async->progress() >= kReady) {
        engine::tween::fill(*load, 1, kFillSeconds).onComplete([self] {
            if (self) self->Schedule("LoadingCompleted", self->wait_after_loading);
        });
    } else {
        engine::tween::fill(*load, async->progress(), kStepSeconds).onComplete([self] {
            if (self) self->Schedule("_Loading", kStepPause);
        });
    }
}

void LoadingScene::LoadingCompleted() {
    if (!hasLoad("LoadingCompleted")) return;
    if (!blackscreen) {
        allowActivation();
        return;
    }
    engine::Ref<LoadingScene> self = this;
    engine::tween::alpha(*blackscreen, 1, kFadeSeconds).onComplete([self] {
        // The component may be gone when the fade ends, so the callback checks its reference
        // first.
        if (self) self->allowActivation();
    });
}

void LoadingScene::allowActivation() {
    if (async) async->allowSceneActivation = true;
}

void LoadingScene::OnClick(std::string scene) {
    world().setTimeScale(1);
    if (load) load->fillAmount = 0;   // the bar is optional; no bar, nothing to reset
    // Nothing clears allowSceneActivation here, unlike in Start, so this load switches without
    // passing through LoadingCompleted.
    async = world().service<engine::SceneManager>().LoadSceneAsync(scene);
    StartRoutine(BackToMenuIfItFails(async));
}

// The scene manager has logged why the load failed (a missing or broken scene); the player
// goes back to the main menu rather than waiting at a bar that never fills. A load that a
// later one cancelled is that one's business.
engine::Routine LoadingScene::BackToMenuIfItFails(std::shared_ptr<engine::AsyncSceneLoad> op) {
    co_await engine::WaitFor(*op);
    if (op->hasFailed()) world().service<engine::SceneManager>().LoadScene(kMainMenu);
}

void LoadingScene::startDialog() {
    if (engine::World* world = engine::World::current()) startLargeActivityIndicator(*world);
}

void LoadingScene::dumpState(nlohmann::json& out) const {
    if (!async) {
        out["async"] = nullptr;
        return;
    }
    out["async"] = {{"scene", async->sceneName()},
                    {"progress", async->progress()},
                    {"isDone", async->isDone()},
                    {"allowSceneActivation", async->allowSceneActivation}};
}

}  // namespace game
