// engine/input/input.cpp
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

// Collects reports between frames and publishes them when the next one starts. The constructor
// hooks latch() to FrameStart; it moves queued key changes, pointer movement and focus loss into
// the state that game code reads. Set axis values and focused() skip the queue and change at once.
// The hook captures this, so the destructor must remove it.
Input::Input(World& world) : world_(world) {
    hook_ = world.addHook(Phase::FrameStart, [this] { latch(); });
    pending_.reserve(16);
    carried_.reserve(16);
}

Input::~Input() { world_.removeHook(hook_); }

bool Input::queue(int slot, bool down) {
    if (slot < 0) return false;
    pending_.push_back({static_cast<std::uint8_t>(slot), down});
    return true;
}

void Input::latch() {
    for (State& s : states_) s.down = s.up = false;
    // Changes apply in the order reported; once a key has changed this frame, its later
    // changes wait for the next frame, still in order.
    std::bitset<kSlots> changed;
    carried_.clear();
    for (const Change& c : pending_) {
        // For down, up, down reported in one gap, this frame takes the first down, the next the
        // up, and the one after the last down.
        if (changed[c.slot]) {
            carried_.push_back(c);
            continue;
        }
        State& s = states_[c.slot];
        // A repeated down does not mark the slot as changed, so an up behind it can still apply
        // this frame.
        if (s.held == c.down) continue;   // already so: no edge
        s.held = c.down;
        (c.down ? s.down : s.up) = true;
        changed.set(c.slot);
    }
    // Carried changes become the head of the queue, ahead of anything reported later.
    pending_.swap(carried_);
    frameMove_ = pendingMove_;
    pendingMove_ = {0, 0};
    focusLost_ = pendingFocusLost_;
    pendingFocusLost_ = false;
}

void Input::setFocused(bool focused) {
    if (focused_ && !focused) pendingFocusLost_ = true;
    focused_ = focused;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
}

float Input::keyAxis(int negative, int negativeAlt, int positive, int positiveAlt) const {
    // Two keys for one direction count once, and opposite ones cancel: Left with D gives 1 - 1 =
    // 0.
    return static_cast<float>(held(positive) || held(positiveAlt)) -
           static_cast<float>(held(negative) || held(negativeAlt));
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    const float set = it == axes_.end() ? 0.0f : it->second;
    static const int left = keyIndex("Left"), a = keyIndex("A"), right = keyIndex("Right"), d = keyIndex("D");
    static const int down = keyIndex("Down"), s = keyIndex("S"), up = keyIndex("Up"), w = keyIndex("W");
    if (name == "Horizontal") return std::clamp(set + keyAxis(left, a, right, d), -1.0f, 1.0f);
    if (name == "Vertical") return std::clamp(set + keyAxis(down, s, up, w), -1.0f, 1.0f);
    if (name == "Mouse X") return set + frameMove_.x * mouseSensitivity;
    // At sensitivity 0.1, 20 pixels up add 2, or -2 when inverted; the set value stays outside the
    // sign.
    if (name == "Mouse Y") return set + frameMove_.y * mouseSensitivity * (invertMouseY ? -1.0f : 1.0f);
    return set;
}

}  // namespace engine
