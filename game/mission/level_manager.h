// game/mission/level_manager.h
// The level bootstrap of the gameplay scene: every level is an inactive level root, and on
// its first frame the bootstrap activates the one whose number the progress record holds.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace game {

class LevelManager final : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Levels;   // level n is entry n - 1; its length is the level count
    int curLevel = 0;                                       // the level that was activated
    bool testLevel = false;                                 // start testLevelNum instead of the stored level
    int testLevelNum = 1;

    static inline engine::Ref<LevelManager> instance;

    int levelCount() const { return static_cast<int>(Levels.size()); }

    static void reflect(engine::Reflect<LevelManager>& r);

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace game
