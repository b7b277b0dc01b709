// bench/gameplay_level.h
// The shipped gameplay scene at one level, as the game runs it, for the benchmarks that
// measure a real level (its frames' allocations, its rendering): the shipped content (or
// the folder named by SHIPYARD_CONTENT, to try a variant), the build list's settings, a
// 1280x720 screen, the stored level set, the scene loaded and run past its opening screens.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "app/register_types.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"

namespace bench {

inline std::string contentDir() {
    const char* dir = std::getenv("SHIPYARD_CONTENT");
    return dir && *dir ? dir : SHIPYARD_CONTENT_DIR;
}

// Frames run after the load before anything is measured: the level's objects are up and
// its opening screens have gone.
constexpr int kLevelWarmFrames = 240;

// The log is silenced while it lives: a level's own error lines are not the benchmark's.
class GameplayLevel {
public:
    GameplayLevel(int level, int screenWidth = 1280, int screenHeight = 720) {
        static const bool registered = (shipyard::registerAllTypes(), true);
        (void)registered;
        quiet_ = engine::log().addSink([](const engine::LogLine&) {});
        world_ = std::make_unique<engine::World>();
        world_->service<engine::Trace>().keepLines = false;   // as the game runs: no trace kept
        auto& scenes = world_->service<engine::SceneManager>();
        if (!scenes.setContent(contentDir())) {
            error_ = "no usable build list in " + contentDir();
            return;
        }
        auto& settings = world_->service<engine::Settings>();
        settings.values = scenes.buildList().settings;
        settings.values["screenWidth"] = screenWidth;
        settings.values["screenHeight"] = screenHeight;
        world_->service<engine::Screen>().setSize({screenWidth, screenHeight});
        world_->service<engine::Prefs>().store().setInt("level", level);
        if (!scenes.loadNow("Gameplay")) {
            error_ = "cannot load the gameplay scene at level " + std::to_string(level);
            return;
        }
        for (int i = 0; i < kLevelWarmFrames; ++i) world_->frame(1.0 / 60);
    }
    ~GameplayLevel() {
        world_.reset();
        engine::log().removeSink(quiet_);
    }
    GameplayLevel(const GameplayLevel&) = delete;
    GameplayLevel& operator=(const GameplayLevel&) = delete;

    // Empty when the level is up.
    const std::string& error() const { return error_; }
    engine::World& world() { return *world_; }

private:
    int quiet_ = 0;
    std::unique_ptr<engine::World> world_;
    std::string error_;
};

}  // namespace bench
