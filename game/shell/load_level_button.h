// game/shell/load_level_button.h
// A button's one operation: load the scene at build index loadLevel.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class loadLevelbutton final : public engine::Component {
public:
    int loadLevel = 0;   // build index (position in content/build.json)

    void LoadLevel();

    static void reflect(engine::Reflect<loadLevelbutton>& r);
};

}  // namespace game
