// engine/input/swipe_area.cpp
#include "engine/input/swipe_area.h"

#include "engine/input/input.h"
#include "engine/log/log.h"

namespace engine {

void SwipeArea::Awake() {
    if (pointer < -1 || pointer >= Input::kPointerButtons)
        log().error("SwipeArea on " + gameObject().path() + ": pointer " + std::to_string(pointer) +
                    " is not a pointer button (0, 1, or -1 for none)");
}

// Lets go of the button here, since fingers still down may never report up; with the count at 0, a
// late onPointerUp does nothing.
void SwipeArea::OnDisable() {
    if (fingers_ > 0) hold(false);
    fingers_ = 0;
}

// Only the first finger down presses and the last one up releases: counts 0, 1, 2, 1, 0 give one
// press and one release.
void SwipeArea::onPointerDown(const PointerEvent&) {
    if (fingers_++ == 0) hold(true);
}

void SwipeArea::onDrag(const PointerEvent& e) { world().service<Input>().pointerMoved(e.delta); }

void SwipeArea::onPointerUp(const PointerEvent&) {
    if (fingers_ > 0 && --fingers_ == 0) hold(false);
}

void SwipeArea::hold(bool on) {
    if (pointer < 0) return;
    Input& input = world().service<Input>();
    if (on) input.pointerDown(pointer);
    else input.pointerUp(pointer);
}

}  // namespace engine
