// engine/input/sdl_input_backend.cpp
#include "engine/input/sdl_input_backend.h"

#include <SDL.h>

#include "engine/input/contact_router.h"
#include "engine/input/input.h"
#include "engine/input/input_feed.h"
#include "engine/ui/screen.h"

namespace engine {

// Translates SDL events into InputFeed calls. handle receives each event, converts view
// coordinates with y down into Screen coordinates with y up, and passes on mouse, finger, key and
// focus changes. What has been pressed is remembered in touches_, keysHeld_ and rightHeld_, so
// that releases pair with presses and releaseAll can let go of everything; whether a contact is
// still down is asked of ContactRouter. applyPointerLock stands apart from the events and brings
// SDL's relative mouse mode in line with Input's pointer lock.
SdlInputBackend::SdlInputBackend(World& world)
    : input_(world.service<Input>()),
      contacts_(world.service<ContactRouter>()),
      feed_(world.service<InputFeed>()),
      screen_(world.service<Screen>()) {}

// A size under 1 either way is ignored and the last good one kept, because toScreen divides by it.
// Until one is accepted, Screen's own size is used.
void SdlInputBackend::setViewSize(glm::vec2 size) {
    if (size.x >= 1 && size.y >= 1) view_ = size;
}

// The views point at string literals, so keysHeld_ can keep them. An unmapped key gives an empty
// view, which key() drops.
std::string_view SdlInputBackend::keyName(std::int32_t k) {
    static constexpr std::string_view letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static constexpr std::string_view digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Relies on SDL numbering letters and digits consecutively: SDLK_c - SDLK_a is 2, which picks
    // "C".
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
    // With a 1280x720 screen in a 640x360 view, (160, 90) becomes (320, 540): both are doubled,
    // then y is taken from the top.
    return {p.x * screen.x / view.x, screen.y - p.y * screen.y / view.y};
}

glm::vec2 SdlInputBackend::toScreenDelta(glm::vec2 d) const {
    const glm::vec2 screen = screen_.size();
    const glm::vec2 view = view_.value_or(screen);
    // A movement is scaled and flipped but not offset by the screen height: in that same view, 10
    // down becomes -20.
    return {d.x * screen.x / view.x, -d.y * screen.y / view.y};
}

void SdlInputBackend::handle(const SDL_Event& e) {
    // SDL gives finger positions and movements as fractions of the window, so they are multiplied
    // by this before conversion.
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
                // The left button acts as a contact with a position, like a finger; the right one
                // goes straight to pointer button 1.
                if (down) feed_.press(ContactRouter::kMouse, toScreen({e.button.x, e.button.y}));
                else feed_.release(ContactRouter::kMouse);
            } else if (e.button.button == SDL_BUTTON_RIGHT && down != rightHeld_) {
                // Reached only on a change, so a late up after releaseAll does not send a second
                // pointerUp.
                rightHeld_ = down;
                if (down) feed_.pointerDown(1);
                else feed_.pointerUp(1);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const glm::vec2 delta = toScreenDelta({e.motion.xrel, e.motion.yrel});
            // The mouse moves the look axes even with no button held, as a desktop mouse does.
            if (contacts_.isDown(ContactRouter::kMouse))
                feed_.move(ContactRouter::kMouse, toScreen({e.motion.x, e.motion.y}), delta);
            else feed_.pointerMoved(delta);
            break;
        }
        case SDL_FINGERDOWN:
            // Only a finger going down may claim a slot; motion or lift of an unknown finger finds
            // no entry and is dropped.
            if (Touch* t = touch(e.tfinger.touchId, e.tfinger.fingerId, true))
                feed_.press(t->slot, toScreen({e.tfinger.x * view.x, e.tfinger.y * view.y}));
            break;
        case SDL_FINGERMOTION:
            if (Touch* t = touch(e.tfinger.touchId, e.tfinger.fingerId, false))
                feed_.move(t->slot, toScreen({e.tfinger.x * view.x, e.tfinger.y * view.y}),
                           toScreenDelta({e.tfinger.dx * view.x, e.tfinger.dy * view.y}));
            break;
        case SDL_FINGERUP:
            if (Touch* t = touch(e.tfinger.touchId, e.tfinger.fingerId, false)) {
                // Release before clearing the entry, which holds the slot number.
                feed_.release(t->slot);
                *t = {};
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Let go first: ups that happen while another window has the focus may not arrive
                // here, and the keys would stay held.
                releaseAll();
                feed_.focus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                feed_.focus(true);
            }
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
    // Holds the name while the key is down and is empty otherwise. Return and keypad Enter share
    // one entry, so the first of the two to lift releases it.
    std::string_view& held = keysHeld_[static_cast<std::size_t>(index)];
    if (held.empty() != down) return;   // no change: a second down, or an up never pressed here
    held = down ? name : std::string_view{};
    if (down) feed_.keyDown(name);
    else feed_.keyUp(name);
}

// A finger is known by its device and finger ids together. Returns null when it is unknown and
// claim is false, or when no slot is free.
SdlInputBackend::Touch* SdlInputBackend::touch(std::int64_t touchId, std::int64_t fingerId, bool claim) {
    for (Touch& t : touches_)
        if (t.slot >= 0 && t.touchId == touchId && t.fingerId == fingerId) {
            if (contacts_.isDown(t.slot)) return &t;
            t = {};   // let go of elsewhere (focus lost): a stale entry
        }
    if (!claim) return nullptr;
    const int slot = contacts_.freeFingerSlot();
    if (slot < 0) return nullptr;   // more fingers than the UI follows: the extra one is ignored
    // The slot is a contact number, not a position in touches_, so any entry that is unused or
    // whose contact has ended can take it.
    for (Touch& t : touches_)
        if (t.slot < 0 || !contacts_.isDown(t.slot)) {
            t = {slot, touchId, fingerId};
            return &t;
        }
    return nullptr;
}

// Calls SDL only when the mode changes; allowed = false turns it off even while the lock is held.
void SdlInputBackend::applyPointerLock(bool allowed) {
    const bool relative = allowed && input_.pointerLocked();
    if (relative == relativeMode_) return;
    relativeMode_ = relative;
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

// Clears each record after its release, so the real ups that come later find nothing held and are
// ignored.
void SdlInputBackend::releaseAll() {
    feed_.release(ContactRouter::kMouse);
    for (Touch& t : touches_) {
        if (t.slot >= 0) feed_.release(t.slot);
        t = {};
    }
    if (rightHeld_) feed_.pointerUp(1);
    rightHeld_ = false;
    for (std::string_view& name : keysHeld_) {
        // The stored view is itself the argument, so it is emptied only after the call.
        if (!name.empty()) feed_.keyUp(name);
        name = {};
    }
}

}  // namespace engine
