// app/runner_hooks.cpp
#include "app/runner_hooks.h"

#include "app/window_loop.h"

#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/frame_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"

namespace shipyard {

RunnerHooks engineHooks(engine::World& world) {
    RunnerHooks h;
    h.click = [&world](const std::string& path, std::string& error) {
        engine::SceneObject* o = world.Find(path);
        if (!o) {
            error = "click: no object at \"" + path + "\"";
            return false;
        }
        return world.service<engine::EventSystem>().click(*o, error);
    };
    h.tap = [&world](double x, double y) {
        const glm::vec2 point(static_cast<float>(x), static_cast<float>(y));
        // A finger on the screen meets a full-screen ad first, as on a phone.
        if (pressFullScreenAd(world, point) != AdPress::None) return;
        world.service<engine::EventSystem>().tap(point);
    };
    h.axis = [&world](const std::string& name, double value) {
        world.service<engine::Input>().setAxis(name, static_cast<float>(value));
    };
    h.key = [&world](const std::string& name, const std::string& action, std::string& error) {
        if (!engine::Input::isKeyName(name)) {
            error = "key: unknown key name \"" + name + "\"";
            return false;
        }
        auto& input = world.service<engine::Input>();
        if (action == "down") input.keyDown(name);
        else if (action == "up") input.keyUp(name);
        else input.keyPress(name);
        return true;
    };
    h.pointer = [&world](int button, const std::string& action) {
        auto& input = world.service<engine::Input>();
        if (action == "down") input.pointerDown(button);
        else if (action == "up") input.pointerUp(button);
        else input.pointerPress(button);
    };
    // Headless, a snapshot is the frame a window would show, drawn off-screen at the screen size.
    h.snapshot = [&world](const std::string& file, std::string& error) {
        const glm::vec2 size = world.service<engine::Screen>().size();
        return engine::renderToPng(world, static_cast<int>(size.x), static_cast<int>(size.y), file, error);
    };
    h.quitRequested = [&world] {
        auto* device = world.findService<engine::Device>();
        return device && device->quitRequested();
    };
    return h;
}

}  // namespace shipyard
