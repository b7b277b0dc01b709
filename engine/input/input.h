// engine/input/input.h
// Named axes, keys and pointer buttons, as game code reads them once a frame. Backends
// (the app's script runner, the device backend, on-screen controls) report what happens;
// key and button changes wait until the next frame starts, so "went down" is true only in
// the frame of the press and "went up" only in the frame of the release. A key gets at most
// one change a frame: a press and release reported between two frames read as down in one
// frame and up in the next.
//
// Axes: any name may be set and holds its value until set again; a name never set reads 0.
// Built in: "Horizontal" and "Vertical" add the arrow keys and A/D, S/W to their set value
// and read -1..1; "Mouse X" and "Mouse Y" add the pointer's movement in this frame times
// mouseSensitivity (per pixel), not clamped.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/input/key_names.h"

namespace engine {

class Input final : public Service {
public:
    explicit Input(World& world);
    ~Input() override;

    static constexpr int kPointerButtons = 2;   // 0 primary (left click, first touch), 1 secondary

    // Reading, for game code.
    float GetAxis(std::string_view name) const;
    bool GetKey(std::string_view name) const { return held(keyIndex(name)); }
    bool GetKeyDown(std::string_view name) const { return wentDown(keyIndex(name)); }
    bool GetKeyUp(std::string_view name) const { return wentUp(keyIndex(name)); }
    bool GetMouseButton(int button) const { return held(pointerSlot(button)); }
    bool GetMouseButtonDown(int button) const { return wentDown(pointerSlot(button)); }
    bool GetMouseButtonUp(int button) const { return wentUp(pointerSlot(button)); }

    // Reporting, for backends. Key and pointer calls return false, queueing nothing, for
    // an unknown key name or a button other than 0 and 1.
    void setAxis(std::string_view name, float value);
    bool keyDown(std::string_view name) { return queue(keyIndex(name), true); }
    bool keyUp(std::string_view name) { return queue(keyIndex(name), false); }
    // Down in the next frame, up in the one after.
    bool keyPress(std::string_view name) { return queue(keyIndex(name), true) && queue(keyIndex(name), false); }
    bool pointerDown(int button) { return queue(pointerSlot(button), true); }
    bool pointerUp(int button) { return queue(pointerSlot(button), false); }
    bool pointerPress(int button) { return queue(pointerSlot(button), true) && queue(pointerSlot(button), false); }
    // Pointer movement in pixels; adds up until the next frame starts.
    void pointerMoved(glm::vec2 delta) { pendingMove_ += delta; }

    static constexpr float kDefaultMouseSensitivity = 0.1f;
    float mouseSensitivity = kDefaultMouseSensitivity;   // axis units per pixel of movement
    // Pointer movement up reads as negative "Mouse Y" (inverted look); a set value is not turned.
    bool invertMouseY = false;

    // Window focus, reported by the device backend. Losing it reads true from focusLost()
    // in the next frame only, like a key's "went down".
    void setFocused(bool focused);
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }

    // The pointer lock (relative mouse mode), for game code: while anything holds it, a
    // window hides the mouse pointer and keeps it in place; all its movement is look
    // movement and the left button is pointer button 0 alone, reaching no UI. Holders
    // count: each lockPointer() is matched by one unlockPointer(). Touches and scripts are
    // not affected.
    void lockPointer() { ++pointerLocks_; }
    void unlockPointer() { pointerLocks_ = pointerLocks_ > 0 ? pointerLocks_ - 1 : 0; }
    bool pointerLocked() const { return pointerLocks_ > 0; }

    static bool isKeyName(std::string_view name) { return keyIndex(name) >= 0; }

private:
    static constexpr int kSlots = kKeyCount + kPointerButtons;
    struct Change {
        std::uint8_t slot;
        bool down;
    };
    struct State {
        bool held = false, down = false, up = false;
    };

    static int pointerSlot(int button) { return button >= 0 && button < kPointerButtons ? kKeyCount + button : -1; }
    bool held(int slot) const { return slot >= 0 && states_[static_cast<std::size_t>(slot)].held; }
    bool wentDown(int slot) const { return slot >= 0 && states_[static_cast<std::size_t>(slot)].down; }
    bool wentUp(int slot) const { return slot >= 0 && states_[static_cast<std::size_t>(slot)].up; }
    bool queue(int slot, bool down);
    void latch();
    float keyAxis(int negative, int negativeAlt, int positive, int positiveAlt) const;

    World& world_;
    int hook_ = 0;
    std::array<State, kSlots> states_{};
    std::vector<Change> pending_, carried_;
    std::map<std::string, float, std::less<>> axes_;
    glm::vec2 pendingMove_{0}, frameMove_{0};
    bool focused_ = true, pendingFocusLost_ = false, focusLost_ = false;
    int pointerLocks_ = 0;
};

}  // namespace engine
