// app/runner.cpp
#include "app/runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "app/call_operation.h"
#include "app/stop_signals.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world_dump.h"

namespace shipyard {

// Drives the world frame by frame, either freely or through a script, until something ends the
// run. run() hands each script command to execute(), and those that take time (waits, drags, `at`)
// advance through step(), the one place where a frame passes. ended_ is shared by all of them:
// once it is set, step() runs no more frames, waiting loops fall through and run() takes no
// further command. Input, window and pictures are reached through hooks; a missing hook either
// fails the command or is quietly skipped, depending on the command.
Runner::Runner(engine::World& world, RunOptions options, RunnerHooks hooks)
    : world_(world), options_(std::move(options)), hooks_(std::move(hooks)), frameTime_(1.0 / options_.fps) {}

// Returns whether the run goes on. The stop signal and the time limit are checked before the
// frame, so neither costs an extra one; a quit request is checked after it, so the frame that
// asked for it is finished and counted.
bool Runner::step() {
    if (ended_) return false;
    if (stopSignal()) {   // SIGTERM or SIGINT: the run ends as it would at its end
        ended_ = true;
        return false;
    }
    // Zero means no limit. The tolerance keeps summed frame times that fall a hair short of the
    // limit from buying one more frame.
    if (options_.maxSeconds > 0 && world_.unscaledTime() + 1e-9 >= options_.maxSeconds) {
        ended_ = true;
        return false;
    }
    double dt = frameTime_;
    // Queued times serve one frame each, oldest first; when they run out, frameTime_ applies
    // again.
    if (!queued_.empty()) {
        dt = queued_.front();
        queued_.pop_front();
    }
    if (hooks_.frame) {
        if (!hooks_.frame()) ended_ = true;
    } else {
        world_.frame(dt);
    }
    // Skipped when the window's frame hook has just ended the run.
    if (!ended_ && hooks_.afterFrame) hooks_.afterFrame();
    if (hooks_.quitRequested && hooks_.quitRequested()) ended_ = true;
    return !ended_;
}

// Returns 0 for a run that went through and 1 for a failed script. A script cut short by a quit, a
// signal or the time limit is not a failure in itself.
int Runner::run(const Script* script, const std::string& scriptFile) {
    if (script) {
        auto failedLoads = [this] {
            const auto* scenes = world_.findService<engine::SceneManager>();
            return scenes ? scenes->failedLoads() : 0;
        };
        // Taken before the first command, so loads that failed earlier are not blamed on the
        // script.
        const int failedBefore = failedLoads();
        timed_ = script->timed;
        for (const ScriptCommand& c : script->commands) {
            if (ended_) break;
            if (!execute(c, scriptFile)) return 1;
        }
        // The game carries on past a scene that did not load (back to the menu); a script
        // run that met one is still a failed run.
        if (const int failed = failedLoads() - failedBefore; failed > 0) {
            engine::log().error("script " + scriptFile + ": " + std::to_string(failed) +
                                (failed == 1 ? " scene" : " scenes") + " did not load (see the error lines above)");
            return 1;
        }
        return 0;
    }
    while (step()) {
    }
    return 0;
}

// Returns false only when a command failed and is not optional; a run that ends during a command
// counts as success.
bool Runner::execute(const ScriptCommand& c, const std::string& file) {
    using K = ScriptCommand::Kind;
    std::string error;
    // Returns what execute() should return: true for an optional command, false otherwise. That is
    // why the cases below can write `hook(...) || fail(error)`.
    auto fail = [&](const std::string& why) {
        std::string where = "script " + file + ":" + std::to_string(c.line) + ": ";
        if (c.optional) {
            engine::log().info(where + "tried and went on: " + why);
            return true;
        }
        engine::log().error(where + why);
        return false;
    };
    if (c.at && !runUntilFrame(c, error)) return fail(error);
    // The run may have ended while waiting for the command's frame; the command must then not act.
    if (ended_) return true;
    switch (c.kind) {
        case K::Wait: {
            // Here the wait follows the world's clock, because frames may differ in length;
            // otherwise it becomes a fixed number of frames.
            if (options_.wallClock || timed_) {
                const double until = world_.unscaledTime() + c.number;
                while (world_.unscaledTime() + 1e-9 < until && step()) {
                }
                return true;
            }
            // Rounds up to whole frames: at 60 fps, 0.5 s is 30 frames and 0.51 s (30.6) is 31.
            // The small subtraction keeps a product just above 30 from becoming 31.
            long frames = std::lround(std::ceil(c.number * options_.fps - 1e-6));
            for (long i = 0; i < frames && step(); ++i) {
            }
            return true;
        }
        case K::WaitScene: {
            auto& scenes = world_.service<engine::SceneManager>();
            double limit = world_.unscaledTime() + c.number;
            // A scene that is already current costs no frame. The name is checked before the
            // deadline, so a scene arriving in the last frame still counts.
            while (scenes.currentName() != c.path) {
                if (world_.unscaledTime() + 1e-9 >= limit) {
                    char seconds[32];
                    std::snprintf(seconds, sizeof seconds, "%g", c.number);
                    return fail("wait-scene: \"" + c.path + "\" not loaded within " + seconds + " s (now in \"" +
                                scenes.currentName() + "\")");
                }
                if (!step()) return true;
            }
            return true;
        }
        case K::Frames:
            for (long i = 0; i < static_cast<long>(c.number) && step(); ++i) {
            }
            return true;
        case K::Click:
            if (!hooks_.click) return fail("click: no UI layer in this build");
            return hooks_.click(c.path, error) || fail(error);
        case K::Tap:
            if (!hooks_.tap) return fail("tap: no UI layer in this build");
            hooks_.tap(c.number, c.y);
            return true;
        case K::Drag:
            return drag(c, error) || fail(error);
        case K::Axis:
            if (hooks_.axis) hooks_.axis(c.path, c.number);
            return true;
        case K::Key:
            if (hooks_.key && !hooks_.key(c.path, c.action, error)) return fail(error);
            return true;
        case K::Pointer:
            if (hooks_.pointer) hooks_.pointer(static_cast<int>(c.number), c.action);
            return true;
        case K::Call:
            // Reported before the call runs, so the listener hears of it ahead of its effects, and
            // also when it fails.
            if (onDirectCommand) onDirectCommand(callLine(c));
            return callOp(c, error) || fail(error);
        case K::Place: {
            engine::SceneObject* o = world_.Find(c.path);
            if (!o) return fail("place: no object at \"" + c.path + "\"");
            // Reported only once the object is found, so a failed place leaves no line with the
            // listener.
            if (onDirectCommand)
                onDirectCommand("place " + scriptWord(c.path) + " " + scriptNumber(c.number) + " " +
                                scriptNumber(c.y) + " " + scriptNumber(c.z));
            o->transform().setPosition({static_cast<float>(c.number), static_cast<float>(c.y), static_cast<float>(c.z)});
            return true;
        }
        case K::Dump:
            return writeDump(c.path, error) || fail(error);
        case K::Snapshot:
            if (!hooks_.snapshot) return fail("snapshot: no renderer in this build");
            return hooks_.snapshot(c.path, error) || fail(error);
        case K::CheckLayout:
            if (!hooks_.checkLayout) return fail("check-layout: no UI layer in this build");
            return hooks_.checkLayout(error) || fail("check-layout: " + error);
        case K::Quit:
            ended_ = true;
            return true;
        case K::FrameTime:
            frameTime_ = c.number;
            return true;
        case K::FrameTimes:
            queued_.insert(queued_.end(), c.times.begin(), c.times.end());
            return true;
        case K::Touch:
            // All three hooks are required up front, so a touch cannot start that could not be
            // moved or lifted later.
            if (!hooks_.touchDown || !hooks_.touchMove || !hooks_.touchUp) return fail("touch: no UI layer in this build");
            if (c.action == "down") {
                const std::string landed = hooks_.touchDown(c.slot, c.from[0], c.from[1], c.pastAd);
                if (c.on && landed != *c.on)
                    return fail("touch down at " + scriptNumber(c.from[0]) + " " + scriptNumber(c.from[1]) +
                                ": expected to land on " + *c.on + ", landed on " + landed + " (frame " +
                                std::to_string(world_.frameCount()) + ")");
            } else if (c.action == "move") {
                // A null delta tells the hook that the script gave none.
                hooks_.touchMove(c.slot, c.from[0], c.from[1], c.hasDelta ? c.to : nullptr);
            } else {
                hooks_.touchUp(c.slot);
            }
            return true;
        case K::Move:
            if (hooks_.move) hooks_.move(c.number, c.y);
            return true;
        case K::Focus:
            if (hooks_.focus) hooks_.focus(c.action == "gained");
            return true;
        case K::Reply:
            if (hooks_.reply) hooks_.reply(static_cast<std::uint64_t>(c.number));
            return true;
        case K::Build:
            if (hooks_.build) hooks_.build(static_cast<int>(c.number));
            return true;
    }
    return true;
}

// The finger goes down, a frame passes, then it moves a step a frame (headless: one step for
// each frame of SECONDS, at least one; in a window: as far as the real time says) and is
// lifted after the frame of its last step, so that step is seen while it is still down.
bool Runner::drag(const ScriptCommand& c, std::string& error) {
    if (!hooks_.fingerDown || !hooks_.fingerMove || !hooks_.fingerUp) {
        error = "drag: no UI layer in this build";
        return false;
    }
    // A negative finger means the press was not taken: the frames still pass, but nothing is moved
    // or lifted.
    const int finger = hooks_.fingerDown(c.from[0], c.from[1]);
    auto moveTo = [&](double f) {
        if (finger >= 0)
            hooks_.fingerMove(finger, c.from[0] + (c.to[0] - c.from[0]) * f, c.from[1] + (c.to[1] - c.from[1]) * f);
    };
    bool running = step();
    if (options_.wallClock) {
        const double start = world_.unscaledTime();
        double f = 0;
        while (running && f < 1) {
            // The position follows elapsed time: 0.2 s into a 0.5 s drag gives 0.4 of the way. It
            // is capped at 1 so a late frame cannot overshoot, and a drag of no length jumps to
            // its end.
            f = c.number > 0 ? std::min(1.0, (world_.unscaledTime() - start) / c.number) : 1.0;
            moveTo(f);
            running = step();
        }
    } else {
        // A drag of 0.25 s at 60 fps takes 15 steps; one of 0 s still takes one, so the finger
        // reaches its end point.
        const long steps = std::max(1L, std::lround(std::ceil(c.number * options_.fps - 1e-6)));
        for (long i = 1; running && i <= steps; ++i) {
            moveTo(static_cast<double>(i) / static_cast<double>(steps));
            running = step();
        }
    }
    // Also reached when the run ended midway, so the finger does not stay down.
    if (finger >= 0) hooks_.fingerUp(finger);
    return true;
}

// `at FRAME`: frames run until FRAME have passed; a run already past it has left the path
// the script was written (or recorded) for.
bool Runner::runUntilFrame(const ScriptCommand& c, std::string& error) {
    // Also stops when the run ends first. The count is then below FRAME, which is no error here;
    // execute() sees ended_ and skips the command.
    while (world_.frameCount() < *c.at && step()) {
    }
    if (world_.frameCount() > *c.at) {
        error = "at " + std::to_string(*c.at) + ": the run is already at frame " + std::to_string(world_.frameCount());
        return false;
    }
    return true;
}

bool Runner::callOp(const ScriptCommand& c, std::string& error) {
    return callOperation(world_, c.path, c.type, c.op, c.arg, error);
}

bool Runner::writeDump(const std::string& file, std::string& error) const {
    nlohmann::json dump = engine::dumpWorld(world_);
    // The key is there even without a prefs hook, as an empty object, so readers of the dump can
    // rely on it.
    dump["prefs"] = hooks_.prefs ? hooks_.prefs() : nlohmann::json::object();
    // Texts from a feed need not be UTF-8; JSON cannot hold such bytes, so they become U+FFFD.
    const std::string text = dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // Binary mode keeps line ends the same on every platform, so dumps can be compared byte for
    // byte.
    std::ofstream out(file, std::ios::trunc | std::ios::binary);
    if (!out) {
        error = "dump: cannot write " + file;
        return false;
    }
    out << text;
    out.close();
    // A full disk shows only here: the open succeeded, the bytes did not all go out.
    if (!out) {
        error = "dump: could not write " + file + " in full (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace shipyard
