// app/runner.h
// The runner: advances the world frame by frame and plays a script between frames. Headless,
// every frame is a fixed time step, so the same scene, script and seed give the same result;
// in a window the frames come from the window loop on the wall clock.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "app/script.h"
#include "engine/core/world.h"

namespace shipyard {

struct RunOptions {
    double fps = 60;
    double maxSeconds = 0;   // 0: no limit beyond the script
    std::string dumpFile;    // written at the end
    bool wallClock = false;  // frames take real time: `wait` counts unscaled time, not frames
};

// What the script's input and picture commands reach; set by the modules that provide them.
struct RunnerHooks {
    std::function<bool(const std::string& path, std::string& error)> click;
    std::function<void(double x, double y)> tap;
    // A scripted finger: put down at a screen point (returns its id, or -1 when it met a
    // full-screen ad or no finger is free), moved, lifted.
    std::function<int(double x, double y)> fingerDown;
    std::function<void(int finger, double x, double y)> fingerMove;
    std::function<void(int finger)> fingerUp;
    // A recorded contact in its own slot (0 the mouse): down (returns where it landed: the
    // touch target's path, "none" beside every target, "ad" on a full-screen ad), moved
    // (with its movement, or the step from where it was), lifted.
    std::function<std::string(int slot, double x, double y, bool pastAd)> touchDown;
    std::function<void(int slot, double x, double y, const double* delta)> touchMove;
    std::function<void(int slot)> touchUp;
    std::function<void(double dx, double dy)> move;   // pointer movement, as the mouse's
    std::function<void(bool gained)> focus;
    std::function<void(std::uint64_t request)> reply;   // an HTTP reply let through for the next frame
    std::function<void(int steps)> build;                // the next frame's steps of a background load
    // The laid-out screen checked for colliding tappable elements; false with the faults.
    std::function<bool(std::string& error)> checkLayout;
    std::function<void(const std::string& name, double value)> axis;
    std::function<bool(const std::string& name, const std::string& action, std::string& error)> key;
    std::function<void(int button, const std::string& action)> pointer;
    std::function<bool(const std::string& file, std::string& error)> snapshot;
    // Runs one frame of the world on a clock of its own (a window's); false once the run must
    // end (the window was closed). Unset: world.frame() of the fixed step or the script's frame time.
    std::function<bool()> frame;
    std::function<void()> afterFrame;   // after each frame, however it ran
    std::function<bool()> quitRequested;     // the game asked to quit
    std::function<nlohmann::json()> prefs;   // for dumps
};

class Runner {
public:
    Runner(engine::World& world, RunOptions options, RunnerHooks hooks);

    // Runs the script (or, without one, until quit or the time limit). Returns the exit
    // status: 0 on a normal end, 1 when a script command failed (its line is logged) or a
    // scene failed to load during the script.
    int run(const Script* script, const std::string& scriptFile);

    bool writeDump(const std::string& file, std::string& error) const;

    // Told of each command that acts on the world directly (call, place) as it runs, in the
    // script language, for a recording.
    std::function<void(const std::string& line)> onDirectCommand;

private:
    bool step();   // one frame; false once the run must end
    bool runUntilFrame(const ScriptCommand& c, std::string& error);
    bool execute(const ScriptCommand& c, const std::string& file);
    bool drag(const ScriptCommand& c, std::string& error);
    bool callOp(const ScriptCommand& c, std::string& error);

    engine::World& world_;
    RunOptions options_;
    RunnerHooks hooks_;
    bool ended_ = false;
    bool timed_ = false;          // frame times vary: waits count unscaled time
    double frameTime_;            // headless frame time: 1/fps or the script's frame-time
    std::deque<double> queued_;   // the script's frame-times, one a frame, before frameTime_
};

}  // namespace shipyard
