// game/mission/game_manager.h
// The gameplay scene's screens: game play, pause, game over, level complete and please
// wait; the statement panel and task counter the mission writes to; the black screen. It
// decides how a level ends (complete or over, whichever comes first), raises the unlocked
// level, and leaves for the next level, a replay or the menu through a scene load.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class GameManager final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pnLevelComplete;
    engine::Ref<engine::SceneObject> pnGamePlay;
    engine::Ref<engine::SceneObject> pnGameOver;
    engine::Ref<engine::SceneObject> pnPause;
    engine::Ref<engine::SceneObject> nextButton;     // hidden after the last level
    engine::Ref<engine::SceneObject> pnPleaseWait;   // shown while a scene change is under way
    engine::Ref<engine::Image> blackscreen;          // full-screen black over everything; fades and tap blocking
    engine::Ref<engine::RectTransform> pnMission;    // the statement panel; its Button is the mission's start tap
    engine::Ref<engine::Text> txtMission;
    engine::Ref<engine::Text> objective_text;        // reports so far
    engine::Ref<engine::Text> total_objective_text;  // reports needed
    engine::Ref<engine::Text> txtReason;             // the game-over screen's line that says why; may be unset
    bool isCompleted = false;
    bool isOver = false;

    static inline engine::Ref<GameManager> instance;

    // Anchored y of the statement panel: dropped in, lifted out.
    static constexpr float kStatementShownY = -500;
    static constexpr float kStatementHiddenY = 500;

    void btn_pause();
    void btn_resume();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    // The timed forms schedule the plain ones after `time` seconds of game time, so a
    // pending end waits while the game is paused.
    void LevelComplete(float time);
    void LevelComplete();
    void GameOver(float time);
    void GameOver();
    // Ends the level as lost and says why on the game-over screen (when this call ends it).
    void GameOver(std::string reason);
    // Puts `reason` on the game-over screen for a loss to come (a level sets the likely one
    // as it starts); once the level has ended the shown reason no longer changes.
    void SetGameOverReason(std::string reason);
    void Percentage(int no, int total);
    void SetStatement(std::string statement);
    void ShowMissionStatement();
    void HideMissioStatement();

    // Ad break around show sequence `Seq`: the black screen swallows every tap for a quarter
    // second (unscaled time) before the request and a quarter second after it. Nothing
    // happens without an ad manager.
    void ShowAd(int Seq);
    // Opens the ad manager's more-games link, when there is an ad manager.
    void btn_moreFun();

    // The button of pnMission, or nullptr when the panel or its button is missing.
    engine::Button* statementButton() const;

    static void reflect(engine::Reflect<GameManager>& r);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine ShowGameOver();
    engine::Routine ShowLevelComplete();
    engine::Routine LoadMainMenu();
    int levelCount() const;
};

}  // namespace game
