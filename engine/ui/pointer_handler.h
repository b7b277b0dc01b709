// engine/ui/pointer_handler.h
// What a component implements to follow a finger that pressed on it (or on an element under
// it): sliders, paging views and the on-screen controls of the input module. The event
// system hands a press to the nearest enabled handler on the touched element or its
// ancestors, then sends that finger's drags and its release to the same handler.
#pragma once

#include <glm/glm.hpp>

namespace engine {

// Positions are screen points (pixels from the bottom-left corner, y up).
struct PointerEvent {
    int finger = 0;
    glm::vec2 position{0};
    glm::vec2 pressPosition{0};
    glm::vec2 delta{0};   // movement since the previous event of this finger
};

// Mixed into a Component; the event system finds it with dynamic_cast.
class PointerHandler {
public:
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // A drag surface that other controls are meant to lie on (a look area, a paging view):
    // the layout check lets a control lie wholly inside it, in front.
    virtual bool holdsControls() const { return false; }
    // A handler that stops being active and enabled gets no more events from that finger,
    // so it lets go of what it holds in its own OnDisable.

protected:
    ~PointerHandler() = default;
};

}  // namespace engine
