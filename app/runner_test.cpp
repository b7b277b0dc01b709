// The runner driven by a frame source other than the fixed step, as the window drives it:
// waits counted in unscaled time, and the run ending when the frames stop.
#include "app/runner.h"

#include <gtest/gtest.h>

namespace shipyard {
namespace {

Script parsed(const std::string& text) {
    Script s;
    std::string error;
    if (!Script::parse(text, "t.script", s, error)) throw std::runtime_error(error);
    return s;
}

TEST(Runner, WallClockWaitCountsUnscaledTimeNotFrames) {
    // Uneven frames, as a real clock gives them: 1/60 s would make a wait of 1 s 60 frames.
    struct Case {
        double frameTime;
        std::uint64_t frames;
    };
    for (const Case& k : {Case{0.1, 10}, Case{0.25, 4}, Case{0.3, 4}}) {
        SCOPED_TRACE(k.frameTime);
        engine::World world;
        RunOptions options;
        options.wallClock = true;
        RunnerHooks hooks;
        hooks.frame = [&] {
            world.frame(k.frameTime);
            return true;
        };
        Runner runner(world, options, hooks);
        Script s = parsed("wait 1\n");
        EXPECT_EQ(runner.run(&s, "t.script"), 0);
        EXPECT_EQ(world.frameCount(), k.frames);
        EXPECT_GE(world.unscaledTime() + 1e-9, 1.0);
    }
}

TEST(Runner, FixedStepWaitStaysAFrameCount) {
    engine::World world;
    RunOptions options;
    options.fps = 50;
    Runner runner(world, options, {});
    Script s = parsed("wait 0.5\nframes 3\n");
    EXPECT_EQ(runner.run(&s, "t.script"), 0);
    EXPECT_EQ(world.frameCount(), 28u);
}

TEST(Runner, StoppedFramesEndTheRunAndTheScript) {
    // The window is closed after three frames: nothing after it runs, and the run ends well.
    engine::World world;
    int frames = 0;
    RunnerHooks hooks;
    hooks.frame = [&] {
        if (frames == 3) return false;
        ++frames;
        world.frame(1.0 / 60);
        return true;
    };
    bool snapshotRan = false;
    hooks.snapshot = [&](const std::string&, std::string&) { return snapshotRan = true; };
    RunOptions options;
    options.wallClock = true;
    Runner runner(world, options, hooks);
    Script s = parsed("wait 10\nsnapshot x.png\n");
    EXPECT_EQ(runner.run(&s, "t.script"), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(snapshotRan);

    // Without a script the same: the loop ends once the frames stop.
    frames = 0;
    Runner idle(world, options, hooks);
    EXPECT_EQ(idle.run(nullptr, ""), 0);
    EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace shipyard
