// engine/input/sdl_input_backend.cpp
#include "engine/input/sdl_input_backend.h"

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen.h"

namespace engine {

static_assert(EventSystem::kFingers >= 10, "a contact slot is an event-system finger");

SdlInputBackend::SdlInputBackend(World& world)
    : input_(world.service<Input>()), events_(world.service<EventSystem>()), screen_(world.service<Screen>()) {}

void SdlInputBackend::setViewSize(glm::vec2 size) {
    if (size.x >= 1 && size.y >= 1) view_ = size;
}

std::string_view SdlInputBackend::keyName(std::int32_t k) {
    static constexpr std::string_view letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr std::string_view digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (k >= SDLK_a && k <= SDLK_z) return letters[k - SDLK_a];
    if (k >= SDLK_0 && k <= SDLK_9) return digits[k - SDLK_0];
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_SPACE: return "Space";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_LSHIFT: return "LeftShift";
        default: return {};
    }
}

glm::vec2 SdlInputBackend::toScreen(glm::vec2 p) const {
    const glm::vec2 screen = screen_.size();
    const glm::vec2 view = view_.value_or(screen);
    return {p.x * screen.x / view.x, screen.y - p.y * screen.y / view.y};
}

void SdlInputBackend::handle(const SDL_Event& e) {
    const glm::vec2 view = view_.value_or(screen_.size());
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;   // the touch events carry it
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down) press(0, {e.button.x, e.button.y});
                else release(0);
            } else if (e.button.button == SDL_BUTTON_RIGHT && down != rightHeld_) {
                rightHeld_ = down;
                if (down) input_.pointerDown(1);
                else input_.pointerUp(1);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            move(0, {e.motion.x, e.motion.y}, {e.motion.xrel, e.motion.yrel});
            break;
        case SDL_FINGERDOWN: {
            const int slot = touchSlot(e.tfinger.touchId, e.tfinger.fingerId, true);
            if (slot >= 0) press(slot, {e.tfinger.x * view.x, e.tfinger.y * view.y});
            break;
        }
        case SDL_FINGERMOTION: {
            const int slot = touchSlot(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (slot >= 0)
                move(slot, {e.tfinger.x * view.x, e.tfinger.y * view.y}, {e.tfinger.dx * view.x, e.tfinger.dy * view.y});
            break;
        }
        case SDL_FINGERUP: {
            const int slot = touchSlot(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (slot >= 0) release(slot);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            break;
        default:
            break;
    }
}

void SdlInputBackend::key(std::int32_t sdlKey, bool down, bool repeat) {
    if (repeat) return;
    const std::string_view name = keyName(sdlKey);
    const int index = name.empty() ? -1 : keyIndex(name);
    if (index < 0) return;
    std::string_view& held = keysHeld_[static_cast<std::size_t>(index)];
    if (held.empty() != down) return;   // no change: a second down, or an up never pressed here
    held = down ? name : std::string_view{};
    if (down) input_.keyDown(name);
    else input_.keyUp(name);
}

void SdlInputBackend::press(int slot, glm::vec2 viewPoint) {
    Contact& c = contacts_[static_cast<std::size_t>(slot)];
    if (c.down) release(slot);
    const glm::vec2 point = toScreen(viewPoint);
    c.down = true;
    c.ui = events_.hitTest(point) != nullptr;
    if (c.ui) events_.press(slot, point);
    else if (primaryHolders_++ == 0) input_.pointerDown(0);
}

void SdlInputBackend::move(int slot, glm::vec2 viewPoint, glm::vec2 viewDelta) {
    const Contact& c = contacts_[static_cast<std::size_t>(slot)];
    if (c.down && c.ui) {
        events_.move(slot, toScreen(viewPoint));
        return;
    }
    // A touch that is not down is no contact at all; the mouse moves the look axes even with
    // no button held, as a desktop mouse does.
    if (slot != 0 && !c.down) return;
    const glm::vec2 screen = screen_.size();
    const glm::vec2 view = view_.value_or(screen);
    input_.pointerMoved({viewDelta.x * screen.x / view.x, -viewDelta.y * screen.y / view.y});
}

void SdlInputBackend::release(int slot) {
    Contact& c = contacts_[static_cast<std::size_t>(slot)];
    if (!c.down) return;
    if (c.ui) events_.release(slot);
    else if (--primaryHolders_ == 0) input_.pointerUp(0);
    c = {};
}

int SdlInputBackend::touchSlot(std::int64_t touchId, std::int64_t fingerId, bool claim) {
    // Slot 0 is the mouse's.
    for (int i = 1; i < kContacts; ++i) {
        const Contact& c = contacts_[static_cast<std::size_t>(i)];
        if (c.down && c.touchId == touchId && c.fingerId == fingerId) return i;
    }
    if (!claim) return -1;
    for (int i = 1; i < kContacts; ++i) {
        Contact& c = contacts_[static_cast<std::size_t>(i)];
        if (!c.down) {
            c.touchId = touchId;
            c.fingerId = fingerId;
            return i;
        }
    }
    return -1;   // more fingers than the UI follows: the extra one is ignored
}

void SdlInputBackend::releaseAll() {
    for (int i = 0; i < kContacts; ++i) release(i);
    if (rightHeld_) input_.pointerUp(1);
    rightHeld_ = false;
    for (std::string_view& name : keysHeld_) {
        if (!name.empty()) input_.keyUp(name);
        name = {};
    }
}

}  // namespace engine
