// game/mission/game_manager.cpp
#include "game/mission/game_manager.h"

#include "ads/mediation/morva_sdk.h"
#include "engine/audio/audio_listener.h"
#include "engine/device/device.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mission/hud_marker_drawing.h"
#include "game/mission/level_manager.h"
#include "engine/tween/ui_tweens.h"
#include "game/shell/preferences.h"

namespace game {

// Runs one level from its fade-in to its end: buttons and scene actions call in, and the answers
// are panels switched, the time scale changed, an ad break or a scene load. Pause, game over and
// level complete all go through ShowAd(), which works on real time because the game may be
// stopped. isOver and isCompleted decide which end counts, and each end sets its flag before it
// starts its routine. The current and unlocked levels live in Preferences, which the end and Next
// update.
void GameManager::reflect(engine::Reflect<GameManager>& r) {
    r.field("pnLevelComplete", &GameManager::pnLevelComplete)
     .field("pnGamePlay", &GameManager::pnGamePlay)
     .field("pnGameOver", &GameManager::pnGameOver)
     .field("pnPause", &GameManager::pnPause)
     .field("nextButton", &GameManager::nextButton)
     .field("pnPleaseWait", &GameManager::pnPleaseWait)
     .field("blackscreen", &GameManager::blackscreen)
     .field("pnMission", &GameManager::pnMission)
     .field("txtMission", &GameManager::txtMission)
     .field("objective_text", &GameManager::objective_text)
     .field("total_objective_text", &GameManager::total_objective_text)
     .field("txtReason", &GameManager::txtReason)
     .field("isCompleted", &GameManager::isCompleted)
     .field("isOver", &GameManager::isOver)
     .op("btn_pause", &GameManager::btn_pause)
     .op("btn_resume", &GameManager::btn_resume)
     .op("btn_Next", &GameManager::btn_Next)
     .op("btn_Replay", &GameManager::btn_Replay)
     .op("btn_MainMenu", &GameManager::btn_MainMenu)
     .op<float>("LevelComplete", &GameManager::LevelComplete)
     .op("LevelComplete", &GameManager::LevelComplete)
     .op<float>("GameOver", &GameManager::GameOver)
     .op("GameOver", &GameManager::GameOver)
     .op<std::string>("GameOver", &GameManager::GameOver)
     .op("SetGameOverReason", &GameManager::SetGameOverReason)
     .op("SetStatement", &GameManager::SetStatement)
     .op("ShowMissionStatement", &GameManager::ShowMissionStatement)
     .op("HideMissioStatement", &GameManager::HideMissioStatement)
     .op("btn_moreFun", &GameManager::btn_moreFun);
}

void GameManager::Awake() {
    // Set in Awake, so other objects can find the manager by the time their Start runs.
    instance = this;
    if (auto* ads = ads::MorvaSdk::Instance()) ads->ShowSequence(0);
}

void GameManager::Start() {
    // Replay and Next can be pressed while the scale is 0 and do not reset it, so the level does
    // so itself.
    world().setTimeScale(1);
    engine::AudioListener::setPause(false);
    pnPleaseWait->SetActive(false);
    // Ends at alpha 0, the value that the timers in ShowAd() count on.
    engine::tween::alpha(*blackscreen, 0, 1);   // the level fades in from black
    if (auto* ads = ads::MorvaSdk::Instance()) ads->HideBanner();
}

void GameManager::ShowAd(int Seq) {
    // Leaves before taps are blocked, since the request below would have no one to go to.
    if (!ads::MorvaSdk::Instance()) return;
    engine::Image& black = *blackscreen;
    black.raycastTarget = true;
    // Two quarter-second tweens of an alpha that is already 0 serve as timers that run
    // while the game is paused.
    engine::Ref<engine::Image> image = &black;
    // Timeline from the call: taps blocked at 0 s, sequence requested at 0.25 s, taps free at 0.5
    // s. The callbacks hold a Ref and not `this` or a plain reference, because the scene may be
    // unloaded before they run; the Ref then tests false.
    engine::tween::alpha(black, 0, 0.25f).setUnscaled().onComplete([image, Seq] {
        // The manager is looked up again when the timer fires, and the request goes out even if
        // the image has gone.
        if (auto* ads = ads::MorvaSdk::Instance()) ads->ShowSequence(Seq);
        if (!image) return;
        engine::tween::alpha(*image, 0, 0.25f).setDelay(0).setUnscaled().onComplete([image] {
            if (image) image->raycastTarget = false;
        });
    });
}

void GameManager::btn_moreFun() {
    if (auto* ads = ads::MorvaSdk::Instance()) world().service<engine::Device>().OpenURL(ads->MoreFunURL());
}

// Statements and counts also go to the trace, so a headless run can tell its story.
void GameManager::Percentage(int no, int total) {
    // Both labels must be set in the scene; they are used without a check.
    total_objective_text->text = std::to_string(total);
    objective_text->text = std::to_string(no);
    world().service<engine::Trace>().write("counter", {{"done", no}, {"needed", total}});
}

void GameManager::SetStatement(std::string statement) {
    // The trace has to come first, because the next line moves the text away.
    world().service<engine::Trace>().write("statement", {{"text", statement}});
    txtMission->text = std::move(statement);
}

void GameManager::ShowMissionStatement() {
    // Stops a slide still under way, so a hide during the 1.5 s of showing does not leave two
    // tweens pulling at the same y.
    engine::tween::kill(*pnMission);
    engine::tween::anchoredPositionY(*pnMission, kStatementShownY, 1.5f).setEase(engine::Ease::OutBounce);
}

void GameManager::HideMissioStatement() {
    engine::tween::kill(*pnMission);
    engine::tween::anchoredPositionY(*pnMission, kStatementHiddenY, 0.5f).setEase(engine::Ease::InBack);
}

// Null both when the scene has no statement panel and when the panel has no button.
engine::Button* GameManager::statementButton() const {
    return pnMission ? pnMission->GetComponent<engine::Button>() : nullptr;
}

// Pause and resume leave the global audio pause alone.
void GameManager::btn_pause() {
    // Stopping game time does not hold up the ad break started below, whose tweens are unscaled.
    world().setTimeScale(0);
    pnGamePlay->SetActive(false);
    pnPause->SetActive(true);
    setHudMarkerDrawing(false);
    ShowAd(1);
}

void GameManager::btn_resume() {
    setHudMarkerDrawing(true);
    world().setTimeScale(1);
    pnGamePlay->SetActive(true);
    pnPause->SetActive(false);
    // Takes down a banner that may be showing, so it does not cover the running level.
    if (auto* ads = ads::MorvaSdk::Instance()) ads->HideBanner();
}

void GameManager::btn_Next() {
    auto prefs = Preferences::Instance();
    // The stored level stops at the last one: with 10 levels, 9 becomes 10 and 10 stays 10, which
    // plays the last level again.
    if (prefs->Level() < levelCount()) prefs->setLevel(prefs->Level() + 1);
    pnPleaseWait->SetActive(true);
    world().service<engine::SceneManager>().LoadScene("LoadingScene");
}

// Same load as Next, with the stored level left as it is.
void GameManager::btn_Replay() {
    pnPleaseWait->SetActive(true);
    world().service<engine::SceneManager>().LoadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
    // The menu can be chosen from the pause screen, where the scale is 0; time must run again for
    // the wait in the routine and for the menu.
    world().setTimeScale(1);
    StartRoutine(LoadMainMenu());
}

engine::Routine GameManager::LoadMainMenu() {
    pnPleaseWait->SetActive(true);
    // Gives the "please wait" panel half a second on screen before the load begins.
    co_await engine::Seconds(0.5);
    world().service<engine::SceneManager>().LoadScene("MainMenu");
}

// The delayed forms schedule by operation name, so the strings must stay the same as those
// registered in reflect().
void GameManager::GameOver(float time) { Schedule("GameOver", time); }

void GameManager::LevelComplete(float time) { Schedule("LevelComplete", time); }

// Over and complete exclude each other: the first end shows its screen, the later one
// only records its flag.
void GameManager::GameOver() {
    if (isOver) return;
    // Set before isCompleted is checked, so a game over after completion is still recorded
    // although it shows nothing and starts no ad break.
    isOver = true;
    engine::log().info("Game Over Fun");
    if (isCompleted) return;
    ShowAd(1);
    StartRoutine(ShowGameOver());
}

void GameManager::GameOver(std::string reason) {
    // Must come before GameOver(), as a reason is refused once isOver is set.
    SetGameOverReason(std::move(reason));
    GameOver();
}

void GameManager::SetGameOverReason(std::string reason) {
    // Keeps the reason of the first end: a later failure cannot change the text of a screen
    // already showing.
    if (isOver || isCompleted) return;
    if (txtReason) txtReason->text = std::move(reason);
}

void GameManager::LevelComplete() {
    // Ahead of the checks, so the markers go off even when the level has already ended.
    setHudMarkerDrawing(false);
    if (isCompleted) return;
    isCompleted = true;
    engine::log().info("Level Complete Fun");
    if (isOver) return;
    ShowAd(1);
    StartRoutine(ShowLevelComplete());
}

// The steps before the wait run inside the call, so the screens switch in its frame.
engine::Routine GameManager::ShowGameOver() {
    setHudMarkerDrawing(false);
    pnGameOver->SetActive(true);
    pnGamePlay->SetActive(false);
    // Nothing follows the wait; the co_await is what makes this function a coroutine.
    co_await engine::Seconds(0);
}

engine::Routine GameManager::ShowLevelComplete() {
    engine::log().info("Level Complete");
    // Read once and kept, because levelCount() logs an error on each call when there is no
    // LevelManager.
    const int levels = levelCount();
    {
        // Completing a level below the highest unlocked one unlocks nothing.
        auto prefs = Preferences::Instance();
        // With 10 levels, finishing level 4 while 4 is the highest unlocked opens 5; finishing 3
        // then changes nothing, and finishing 10 cannot go past the end.
        if (prefs->Level() == prefs->LevelUnlock() && prefs->LevelUnlock() < levels)
            prefs->setLevelUnlock(prefs->LevelUnlock() + 1);
    }
    pnGamePlay->SetActive(false);
    pnLevelComplete->SetActive(true);
    // The last level has no next one. A count of 0 hides the button too.
    if (Preferences::Instance()->Level() >= levels) nextButton->SetActive(false);
    co_await engine::Seconds(0);
    // Runs one frame after the screens switched, so the manager is looked up afresh.
    if (auto* ads = ads::MorvaSdk::Instance()) ads->ShowBanner();
}

// A count of 0 keeps the callers going: Next leaves the stored level alone, nothing is unlocked
// and the Next button is hidden.
int GameManager::levelCount() const {
    if (LevelManager::instance) return LevelManager::instance->levelCount();
    engine::log().error("GameManager on " + gameObject().path() + ": no LevelManager in the scene; counting 0 levels");
    return 0;
}

}  // namespace game
