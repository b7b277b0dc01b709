// game/shell/level_selection.h
// The level list inside the main menu scene: one button per level, the levels above the
// highest unlocked one locked (computed once, on the first frame), a paging view with one
// level per page and a play button for the page shown. Choosing a level stores it as the
// level to play and opens "LoadingScene".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class ScrollSnap;
}  // namespace engine

namespace game {

class LevelSelection final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pleaseWait;
    engine::Ref<engine::SceneObject> mainMenu;
    engine::Ref<engine::SceneObject> levelSelection;
    // Entry i is level i + 1; each button's first child is its lock mark.
    std::vector<engine::Ref<engine::Button>> levels;
    engine::Ref<engine::Button> play;          // pressable while the page shown is unlocked
    engine::Ref<engine::ScrollSnap> scroll;    // page i shows level i + 1
    int level_unlocked = 0;                    // index (from 0) of the highest unlocked level
    bool test = false;                         // every level unlocked

    // levelNum counts from 1; it is not checked here, the buttons and pages keep it in range.
    void btnSelectLevel(int levelNum);
    void btnPlay();
    void btn_back();
    // Through the scene's MainMenuUI.
    void PlaySound();
    static void startDialog();

    static void reflect(engine::Reflect<LevelSelection>& r);

protected:
    void Start() override;
    void Update() override;

private:
    void startDialogOp() { startDialog(); }
};

}  // namespace game
