// engine/input/hold_button.cpp
#include "engine/input/hold_button.h"

#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {

// Turns finger events into one press and one release of the configured outputs. fingers_ counts
// the fingers on the button, and apply runs only as it leaves 0 or returns there. A pointer value
// out of range is only logged here; Input refuses it on each call.
void HoldButton::Awake() {
    if (pointer < -1 || pointer >= Input::kPointerButtons)
        log().error("HoldButton on " + gameObject().path() + ": pointer " + std::to_string(pointer) +
                    " is not a pointer button (0, 1, or -1 for none)");
}

void HoldButton::OnDisable() {
    if (fingers_ > 0) apply(false);
    fingers_ = 0;
}

void HoldButton::onPointerDown(const PointerEvent&) {
    if (fingers_++ == 0) apply(true);
}

void HoldButton::onPointerUp(const PointerEvent&) {
    // An up event arriving after OnDisable finds the count at 0 and is ignored, so the count
    // cannot go negative.
    if (fingers_ > 0 && --fingers_ == 0) apply(false);
}

void HoldButton::apply(bool on) {
    Input& input = world().service<Input>();
    if (!axis.empty()) input.setAxis(axis, on ? value : 0.0f);
    if (key && on) input.keyDown(key.name);
    if (key && !on) input.keyUp(key.name);
    if (pointer >= 0 && on) input.pointerDown(pointer);
    if (pointer >= 0 && !on) input.pointerUp(pointer);
}

}  // namespace engine
