// game/shell/splash_scene.cpp
#include "game/shell/splash_scene.h"

#include "engine/scene/scene_manager.h"
#include "game/shell/activity_dialog.h"

namespace game {

// Starts the indicator, then a routine that waits in game time, so a time scale of 0 holds back
// the menu.
void SplashScene::Start() {
    startLargeActivityIndicator(world());
    StartRoutine(LoadMainMenu());
}

engine::Routine SplashScene::LoadMainMenu() {
    co_await engine::Seconds(kSeconds);
    world().service<engine::SceneManager>().LoadScene("MainMenu");
}

}  // namespace game
