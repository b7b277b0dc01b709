// game/shell/loading_scene.h
// The loading scene's controller. It loads the gameplay scene in the background with its
// activation held, lets the fill bar follow the load in steps (a 1 s tween, a 0.5 s
// pause), fills the rest over 5 s once the load is ready, waits wait_after_loading, fades
// to black over 1 s and only then lets the new scene take over: a ready load still keeps
// this scene up 5 + wait_after_loading + 1 seconds. Without a fill bar it shows the
// activity indicator and switches as soon as the load is done. A load that fails takes the
// player back to the main menu.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

namespace engine {
class AsyncSceneLoad;
class Image;
}  // namespace engine

namespace game {

class LoadingScene final : public engine::Component {
public:
    engine::Ref<engine::Image> load;          // the fill bar; may be none
    engine::Ref<engine::Image> blackscreen;   // faded in before the switch; may be none
    std::shared_ptr<engine::AsyncSceneLoad> async;
    std::string level;                        // the scene to load
    float wait_after_loading = 1;             // seconds between the full bar and the fade

    static constexpr float kStepSeconds = 1;     // one tween of the bar towards the progress
    static constexpr float kStepPause = 0.5f;    // between steps
    static constexpr float kFillSeconds = 5;     // the rest of the bar once the load is ready
    static constexpr float kFadeSeconds = 1;
    static constexpr float kReady = 0.9f;        // a held load's progress stops here
    static constexpr const char* kMainMenu = "MainMenu";

    // One progress step of the bar; repeats until the load is ready.
    void _Loading();
    void LoadingCompleted();
    // A background load of `scene` that switches as soon as it is done, without steps.
    void OnClick(std::string scene);
    static void startDialog();

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<LoadingScene>& r);

protected:
    void Start() override;

private:
    void startDialogOp() { startDialog(); }
    void allowActivation();
    engine::Routine BackToMenuIfItFails(std::shared_ptr<engine::AsyncSceneLoad> op);
    bool hasLoad(const char* op) const;
};

}  // namespace game
