// game/mission/level_manager.cpp
#include "game/mission/level_manager.h"

#include <string>

#include "engine/log/log.h"
#include "game/shell/preferences.h"

namespace game {

void LevelManager::reflect(engine::Reflect<LevelManager>& r) {
    r.field("Levels", &LevelManager::Levels)
     .field("curLevel", &LevelManager::curLevel)
     .field("testLevel", &LevelManager::testLevel)
     .field("testLevelNum", &LevelManager::testLevelNum);
}

void LevelManager::Awake() { instance = this; }

void LevelManager::Start() {
    if (testLevel) {
        curLevel = testLevelNum;
        Preferences::Instance()->setLevel(testLevelNum);   // the rest of the game sees the test level as chosen
    } else {
        curLevel = Preferences::Instance()->Level();
    }

    if (Levels.empty()) {
        engine::log().error("LevelManager on " + gameObject().path() + ": Levels is empty, so no level can start");
    } else {
        // A level outside the list starts level 1 and is stored as 1, so a bad stored
        // value cannot lock the player out of the game.
        if (curLevel < 1 || curLevel > levelCount()) {
            engine::log().error("LevelManager on " + gameObject().path() + ": level " + std::to_string(curLevel) +
                                " is outside 1.." + std::to_string(levelCount()) + "; starting level 1");
            curLevel = 1;
            Preferences::Instance()->setLevel(1);
        }
        Levels[static_cast<std::size_t>(curLevel - 1)]->SetActive(true);
    }
    engine::log().info("level " + std::to_string(Preferences::Instance()->Level()));
}

}  // namespace game
