// game/shell/level_caption.h
// Names the level about to be played, on the loading screen: on its first frame it writes
// the name of the stored level (Preferences.Level, counted from 1) into `title` and that
// level's tip into `tip`. A level past the end of `names` keeps the text the scene gave;
// tips repeat when there are fewer than levels.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Text;
}

namespace game {

class LevelCaption final : public engine::Component {
public:
    std::vector<std::string> names;   // level 1 first
    std::vector<std::string> tips;
    engine::Ref<engine::Text> title;  // may be none
    engine::Ref<engine::Text> tip;    // may be none

    static void reflect(engine::Reflect<LevelCaption>& r);

protected:
    void Start() override;
};

}  // namespace game
