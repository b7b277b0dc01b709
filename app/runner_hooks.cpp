// app/runner_hooks.cpp
#include "app/runner_hooks.h"

#include "app/ad_view_press.h"
#include "app/window_loop.h"

#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/input/contact_router.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_manager.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/render/offscreen_target.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/screen.h"

namespace shipyard {

// Binds the runner's script commands to one world: each hook is a lambda that looks up the engine
// service it needs when it is called and passes the command on. Clicks, taps, fingers, recorded
// contacts, keys and pointer buttons end in the world's InputFeed, while layout checks, snapshots
// and quit requests ask other services. The lambdas hold the world by reference, so it must
// outlive the returned hooks and every copy of them. Contacts are stateful: a slot that was
// pressed stays in use until the matching release hook is called with the same number.
RunnerHooks engineHooks(engine::World& world) {
    RunnerHooks h;
    coverGameWithAds(world);
    // Scripted fingers are touches through the same feed as the device's, so a tap or a drag
    // reaches the UI, the pointer buttons and the look axes as a finger would (and is recorded).
    auto fingerDown = [&world](glm::vec2 point, bool meetsAd) {
        auto& feed = world.service<engine::InputFeed>();
        const int slot = world.service<engine::ContactRouter>().freeFingerSlot();
        // Checked before the press, so a negative slot never reaches the feed. The caller gets the
        // same -1 as for a press that an ad covered, and in both cases has nothing to release.
        if (slot < 0) return -1;
        // A finger on the screen meets a full-screen ad first, as on a phone.
        return feed.press(slot, point, meetsAd).kind == engine::PressOutcome::Kind::Covered ? -1 : slot;
    };
    h.click = [&world, fingerDown](const std::string& path, std::string& error) {
        engine::SceneObject* o = world.Find(path);
        if (!o) {
            error = "click: no object at \"" + path + "\"";
            return false;
        }
        glm::vec2 point;
        // On success aim fills in the point to press; on failure it leaves its reason in error,
        // which gets the command's name in front below.
        if (!world.service<engine::EventSystem>().aim(*o, point, error)) {
            error = "click " + error;
            return false;
        }
        // The element is named, so the tap reaches it even under a full-screen ad.
        if (const int slot = fingerDown(point, false); slot >= 0) world.service<engine::InputFeed>().release(slot);
        return true;
    };
    h.tap = [&world, fingerDown](double x, double y) {
        const int slot = fingerDown({static_cast<float>(x), static_cast<float>(y)}, true);
        // Press and release happen within one call, with no frame between them. A covered press
        // gave -1, so it is not released.
        if (slot >= 0) world.service<engine::InputFeed>().release(slot);
    };
    h.fingerDown = [fingerDown](double x, double y) {
        return fingerDown({static_cast<float>(x), static_cast<float>(y)}, true);
    };
    h.fingerMove = [&world](int finger, double x, double y) {
        const glm::vec2 point(static_cast<float>(x), static_cast<float>(y));
        // The movement is worked out before move runs, while the router still has the finger's
        // previous position.
        world.service<engine::InputFeed>().move(finger, point, point - world.service<engine::ContactRouter>().position(finger));
    };
    h.fingerUp = [&world](int finger) { world.service<engine::InputFeed>().release(finger); };
    h.touchDown = [&world](int slot, double x, double y, bool pastAd) -> std::string {
        // The flag is turned round: pastAd asks to pass the ad, press asks whether to meet it.
        const engine::PressOutcome landed =
            world.service<engine::InputFeed>().press(slot, {static_cast<float>(x), static_cast<float>(y)}, !pastAd);
        switch (landed.kind) {
            case engine::PressOutcome::Kind::Ui: return landed.target->path();
            case engine::PressOutcome::Kind::Covered: return "ad";
            case engine::PressOutcome::Kind::Free: break;
        }
        return "none";
    };
    h.touchMove = [&world](int slot, double x, double y, const double* delta) {
        const glm::vec2 point(static_cast<float>(x), static_cast<float>(y));
        // A recorded movement is used as given, even where it differs from the change in position.
        // Without one, a contact going from (100, 100) to (160, 140) moves by (60, 40).
        const glm::vec2 step = delta ? glm::vec2(static_cast<float>(delta[0]), static_cast<float>(delta[1]))
                                     : point - world.service<engine::ContactRouter>().position(slot);
        world.service<engine::InputFeed>().move(slot, point, step);
    };
    h.touchUp = [&world](int slot) { world.service<engine::InputFeed>().release(slot); };
    h.move = [&world](double dx, double dy) {
        world.service<engine::InputFeed>().pointerMoved({static_cast<float>(dx), static_cast<float>(dy)});
    };
    h.focus = [&world](bool gained) { world.service<engine::InputFeed>().focus(gained); };
    h.reply = [&world](std::uint64_t request) { world.service<engine::HttpClient>().releaseReply(request); };
    h.build = [&world](int steps) { world.service<engine::SceneManager>().buildSteps(steps); };
    h.checkLayout = [&world](std::string& error) {
        // The banner and native-express views on the screen must be kept clear.
        std::vector<engine::KeepClearArea> keepClear;
        // A world with no display ads service leaves the list empty, and the layout is still
        // checked.
        if (const auto* ads = world.findService<engine::DisplayAds>()) {
            const glm::vec2 screen = world.service<engine::Screen>().size();
            for (const auto& view : ads->visibleViews()) {
                const engine::ScreenRect r = engine::adViewRect(view->size(), view->position(), screen);
                keepClear.push_back({view->kind() == engine::AdKind::Banner ? "the banner" : "the native ad", r.min, r.max});
            }
        }
        const std::vector<std::string> faults = engine::checkLayout(world, keepClear);
        if (faults.empty()) return true;
        // Two faults a and b read "2 faults: a; b".
        error = std::to_string(faults.size()) + (faults.size() == 1 ? " fault: " : " faults: ");
        for (std::size_t i = 0; i < faults.size(); ++i) error += (i ? "; " : "") + faults[i];
        return false;
    };
    h.axis = [&world](const std::string& name, double value) {
        world.service<engine::InputFeed>().setAxis(name, static_cast<float>(value));
    };
    h.key = [&world](const std::string& name, const std::string& action, std::string& error) {
        // Tested first, so an unknown name feeds no key event.
        if (!engine::Input::isKeyName(name)) {
            error = "key: unknown key name \"" + name + "\"";
            return false;
        }
        auto& feed = world.service<engine::InputFeed>();
        // "down" only presses and "up" only releases; any other action does both, press first.
        if (action != "up") feed.keyDown(name);
        if (action != "down") feed.keyUp(name);
        return true;
    };
    h.pointer = [&world](int button, const std::string& action) {
        auto& feed = world.service<engine::InputFeed>();
        if (action != "up") feed.pointerDown(button);
        if (action != "down") feed.pointerUp(button);
    };
    // Headless, a snapshot is the frame a window would show, drawn off-screen at the screen size
    // with the window's multisampling ("msaa", --msaa). The target is kept, so what it has read
    // (models, pictures) is read once and a broken file is reported once.
    h.snapshot = [&world, target = std::make_shared<std::unique_ptr<engine::OffscreenTarget>>()](
                     const std::string& file, std::string& error) {
        const glm::ivec2 size(world.service<engine::Screen>().size());
        const int samples = static_cast<int>(world.service<engine::Settings>().getInt("msaa", 4));
        // std::function needs a copyable lambda, and a unique_ptr is not. The shared_ptr around it
        // lets all copies of the hook use and replace the same target.
        auto& t = *target;
        // A setting of 1 or less is compared as 0, so msaa 1 matches a target reporting 0 samples
        // and does not rebuild it for each snapshot.
        if (!t || t->width() != size.x || t->height() != size.y || t->samples() != (samples > 1 ? samples : 0))
            t = std::make_unique<engine::OffscreenTarget>(size.x, size.y, samples);
        // An invalid target is not drawn to, but savePng still runs and supplies the result and
        // error.
        if (t->valid()) t->render(world);
        return t->savePng(file, error);
    };
    h.quitRequested = [&world] {
        auto* device = world.findService<engine::Device>();
        // Without a device service nothing can ask to quit, so the answer is false.
        return device && device->quitRequested();
    };
    // frame, afterFrame and prefs are still empty here; with frame unset the runner steps the
    // world itself.
    return h;
}

}  // namespace shipyard
