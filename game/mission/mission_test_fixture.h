// game/mission/mission_test_fixture.h
// A fresh world per test with the gameplay scene's screens as plain objects (panels, the
// black screen, the statement panel with its button, the counter texts) under a
// GameManager, and a few lines to add a level root with its MissionAI.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mission/game_manager.h"
#include "game/mission/mission_ai.h"
#include "game/mission/objective.h"
#include "game/mission/register_types.h"

namespace game::testing {

constexpr double kFrame = 1.0 / 60;

class MissionFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::LogCapture log;
    engine::PrefsStore& store = world.service<engine::Prefs>().store();   // in memory

    engine::SceneObject* gamePlay = nullptr;
    engine::SceneObject* pause = nullptr;
    engine::SceneObject* gameOver = nullptr;
    engine::SceneObject* levelComplete = nullptr;
    engine::SceneObject* next = nullptr;
    engine::SceneObject* pleaseWait = nullptr;
    engine::Image* black = nullptr;
    engine::RectTransform* statementPanel = nullptr;
    engine::Button* statementButton = nullptr;
    engine::Text* statement = nullptr;
    engine::Text* counted = nullptr;
    engine::Text* needed = nullptr;
    GameManager* gm = nullptr;

    MissionFixture() {
        registerMissionTypes();
        engine::SceneObject& canvas = world.CreateObject("Canvas");
        gamePlay = &panel(canvas, "GamePlay", true);
        pause = &panel(canvas, "Pause", false);
        gameOver = &panel(canvas, "GameOver", false);
        levelComplete = &panel(canvas, "LevelComplete", false);
        next = &panel(*levelComplete, "Next", true);
        pleaseWait = &panel(canvas, "PleaseWait", true);

        engine::SceneObject& blackObject = panel(canvas, "Black", true);
        black = blackObject.AddComponent<engine::Image>();
        black->color = {0, 0, 0, 1};

        engine::SceneObject& mission = panel(canvas, "Mission", true);
        statementPanel = mission.AddComponent<engine::RectTransform>();
        statementPanel->anchoredPosition = {0, GameManager::kStatementHiddenY};
        mission.AddComponent<engine::Image>();
        statementButton = mission.AddComponent<engine::Button>();
        statement = panel(mission, "Text", true).AddComponent<engine::Text>();
        counted = panel(*gamePlay, "Counted", true).AddComponent<engine::Text>();
        needed = panel(*gamePlay, "Needed", true).AddComponent<engine::Text>();

        gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->pnGamePlay = gamePlay;
        gm->pnPause = pause;
        gm->pnGameOver = gameOver;
        gm->pnLevelComplete = levelComplete;
        gm->nextButton = next;
        gm->pnPleaseWait = pleaseWait;
        gm->blackscreen = black;
        gm->pnMission = statementPanel;
        gm->txtMission = statement;
        gm->objective_text = counted;
        gm->total_objective_text = needed;
    }

    engine::SceneObject& panel(engine::SceneObject& parent, const std::string& name, bool active) {
        engine::SceneObject& o = world.CreateObject(name, &parent.transform());
        o.SetActive(active);
        return o;
    }

    // A task whose completions are counted in `done`.
    static Objective task(std::string text, int count, int* done = nullptr) {
        Objective o;
        o.Statement = std::move(text);
        o.count = count;
        if (done) o.onTaskComplete.AddListener([done] { ++*done; });
        return o;
    }

    // A level root built inactive, so the engine's fields are in place before it wakes.
    MissionAI& levelRoot(std::vector<Objective> tasks, const std::string& name = "Level1", bool activate = true) {
        engine::SceneObject& root = world.CreateObject(name);
        root.SetActive(false);
        auto* ai = root.AddComponent<MissionAI>();
        ai->objective = std::move(tasks);
        if (activate) root.SetActive(true);
        return *ai;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Whole frames of unscaled time.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    // The counter as the player reads it: reports so far, reports needed.
    std::vector<std::string> counter() const { return {counted->text, needed->text}; }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& t : log.texts()) n += t == line;
        return n;
    }
};

}  // namespace game::testing
