// game/shell/level_selection.cpp
#include "game/shell/level_selection.h"

#include "ads/mediation/morva_sdk.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_snap.h"
#include "game/shell/activity_dialog.h"
#include "game/shell/main_menu_ui.h"
#include "game/shell/preferences.h"

namespace game {

void LevelSelection::reflect(engine::Reflect<LevelSelection>& r) {
    r.field("pleaseWait", &LevelSelection::pleaseWait)
     .field("mainMenu", &LevelSelection::mainMenu)
     .field("levelSelection", &LevelSelection::levelSelection)
     .field("levels", &LevelSelection::levels)
     .field("play", &LevelSelection::play)
     .field("scroll", &LevelSelection::scroll)
     .field("level_unlocked", &LevelSelection::level_unlocked)
     .field("test", &LevelSelection::test)
     .op<int>("btnSelectLevel", &LevelSelection::btnSelectLevel)
     .op("btnPlay", &LevelSelection::btnPlay)
     .op("btn_back", &LevelSelection::btn_back)
     .op("PlaySound", &LevelSelection::PlaySound)
     .op("startDialog", &LevelSelection::startDialogOp);
}

void LevelSelection::Start() {
    // The time scale belongs to the world, so a pause still in force when the list first runs is
    // lifted here.
    world().setTimeScale(1);
    pleaseWait->SetActive(false);
    // Both branches give an index from 0: a stored unlock of 3 gives 2, and test mode with six
    // buttons gives 5. A stored value beyond the list is not capped; it just leaves nothing
    // locked.
    level_unlocked = test ? static_cast<int>(levels.size()) - 1 : Preferences::Instance()->LevelUnlock() - 1;

    for (std::size_t i = 0; i < levels.size(); ++i) {
        engine::Button& button = *levels[i];
        // Compared as signed numbers: against an unsigned i, a level_unlocked of -1 would become
        // huge and unlock everything.
        const bool locked = static_cast<int>(i) > level_unlocked;
        button.interactable = !locked;
        const auto& children = button.transform().children();
        // The button's own state is already set by now, so a missing lock mark costs only the
        // mark, and the remaining buttons are still handled.
        if (children.empty()) {
            engine::log().error("LevelSelection on " + gameObject().path() + ": level button " +
                                button.gameObject().path() + " has no child to serve as its lock mark");
            continue;
        }
        children.front()->gameObject().SetActive(locked);
    }
}

// Reads level_unlocked afresh, so a later change to it reaches the play button on the next update,
// while the level buttons keep what Start() gave them.
void LevelSelection::Update() { play->interactable = scroll->currentPage() <= level_unlocked; }

void LevelSelection::btnPlay() { btnSelectLevel(scroll->currentPage() + 1); }

// The level is stored before the load is requested because the loading screen's LevelCaption reads
// it from Preferences. btnPlay() comes through here too, with page 2 passed as level 3.
void LevelSelection::btnSelectLevel(int levelNum) {
    PlaySound();
    startDialog();
    pleaseWait->SetActive(true);
    Preferences::Instance()->setLevel(levelNum);
    // Without an SDK instance there is no banner to hide, and the load goes ahead.
    if (auto* ads = ads::MorvaSdk::Instance()) ads->HideBanner();
    world().service<engine::SceneManager>().LoadScene("LoadingScene");
}

void LevelSelection::btn_back() {
    PlaySound();
    mainMenu->SetActive(true);
    levelSelection->SetActive(false);
}

// A missing menu costs only the click: the error is logged and the caller carries on with its
// level choice or its way back.
void LevelSelection::PlaySound() {
    if (auto* menu = world().FindObjectOfType<MainMenuUI>()) {
        menu->PlaySound();
        return;
    }
    engine::log().error("LevelSelection on " + gameObject().path() +
                        ": no active MainMenuUI in the scene to play the click; add one to the menu scene");
}

// Static, so it has no component to ask for a world; it uses the current one and does nothing when
// there is none.
void LevelSelection::startDialog() {
    if (engine::World* world = engine::World::current()) startLargeActivityIndicator(*world);
}

}  // namespace game
