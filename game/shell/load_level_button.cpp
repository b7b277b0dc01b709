// game/shell/load_level_button.cpp
#include "game/shell/load_level_button.h"

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

namespace game {

// Hands the stored build index to the scene manager, then logs the press, which happens even when
// the index leads to no scene.
void loadLevelbutton::reflect(engine::Reflect<loadLevelbutton>& r) {
    r.field("loadLevel", &loadLevelbutton::loadLevel).op("LoadLevel", &loadLevelbutton::LoadLevel);
}

void loadLevelbutton::LoadLevel() {
    world().service<engine::SceneManager>().LoadScene(loadLevel);
    engine::log().info("Button was pressed");
}

}  // namespace game
