// app/runner.cpp
#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/call_operation.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world_dump.h"

namespace shipyard {

Runner::Runner(engine::World& world, RunOptions options, RunnerHooks hooks)
    : world_(world), options_(std::move(options)), hooks_(std::move(hooks)) {}

bool Runner::step() {
    if (ended_) return false;
    if (options_.maxSeconds > 0 && world_.unscaledTime() + 1e-9 >= options_.maxSeconds) {
        ended_ = true;
        return false;
    }
    if (hooks_.frame) {
        if (!hooks_.frame()) ended_ = true;
    } else {
        world_.frame(1.0 / options_.fps);
    }
    if (hooks_.quitRequested && hooks_.quitRequested()) ended_ = true;
    return !ended_;
}

int Runner::run(const Script* script, const std::string& scriptFile) {
    if (script) {
        auto& scenes = world_.service<engine::SceneManager>();
        const int failedBefore = scenes.failedLoads();
        for (const ScriptCommand& c : script->commands) {
            if (ended_) break;
            if (!execute(c, scriptFile)) return 1;
        }
        // The game carries on past a scene that did not load (back to the menu); a script
        // run that met one is still a failed run.
        if (const int failed = scenes.failedLoads() - failedBefore; failed > 0) {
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

bool Runner::execute(const ScriptCommand& c, const std::string& file) {
    using K = ScriptCommand::Kind;
    std::string error;
    auto fail = [&](const std::string& why) {
        std::string where = "script " + file + ":" + std::to_string(c.line) + ": ";
        if (c.optional) {
            engine::log().info(where + "tried and went on: " + why);
            return true;
        }
        engine::log().error(where + why);
        return false;
    };
    switch (c.kind) {
        case K::Wait: {
            if (options_.wallClock) {
                const double until = world_.unscaledTime() + c.number;
                while (world_.unscaledTime() + 1e-9 < until && step()) {
                }
                return true;
            }
            long frames = std::lround(std::ceil(c.number * options_.fps - 1e-6));
            for (long i = 0; i < frames && step(); ++i) {
            }
            return true;
        }
        case K::WaitScene: {
            auto& scenes = world_.service<engine::SceneManager>();
            double limit = world_.unscaledTime() + c.number;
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
            world_.service<engine::Trace>().write("input", {{"axis", c.path}, {"value", c.number}});
            return true;
        case K::Key:
            if (hooks_.key && !hooks_.key(c.path, c.action, error)) return fail(error);
            world_.service<engine::Trace>().write("input", {{"key", c.path}, {"action", c.action}});
            return true;
        case K::Pointer:
            if (hooks_.pointer) hooks_.pointer(static_cast<int>(c.number), c.action);
            world_.service<engine::Trace>().write("input", {{"pointer", static_cast<int>(c.number)}, {"action", c.action}});
            return true;
        case K::Call:
            return callOp(c, error) || fail(error);
        case K::Place: {
            engine::SceneObject* o = world_.Find(c.path);
            if (!o) return fail("place: no object at \"" + c.path + "\"");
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
            f = c.number > 0 ? std::min(1.0, (world_.unscaledTime() - start) / c.number) : 1.0;
            moveTo(f);
            running = step();
        }
    } else {
        const long steps = std::max(1L, std::lround(std::ceil(c.number * options_.fps - 1e-6)));
        for (long i = 1; running && i <= steps; ++i) {
            moveTo(static_cast<double>(i) / static_cast<double>(steps));
            running = step();
        }
    }
    if (finger >= 0) hooks_.fingerUp(finger);
    return true;
}

bool Runner::callOp(const ScriptCommand& c, std::string& error) {
    return callOperation(world_, c.path, c.type, c.op, c.arg, error);
}

bool Runner::writeDump(const std::string& file, std::string& error) const {
    nlohmann::json dump = engine::dumpWorld(world_);
    dump["prefs"] = hooks_.prefs ? hooks_.prefs() : nlohmann::json::object();
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        error = "dump: cannot write " + file;
        return false;
    }
    out << dump.dump(2) << '\n';
    return true;
}

}  // namespace shipyard
