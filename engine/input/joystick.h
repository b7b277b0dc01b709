// engine/input/joystick.h
// An on-screen stick: while a finger holds it, two named axes read the finger's offset from
// the centre of the stick's rectangle over its radius (half the shorter side), -1..1 each,
// kept within the unit circle; both go back to 0 when the finger lifts or the stick goes.
// An optional knob is moved with the finger, as far as the rim.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Joystick final : public Component, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<RectTransform> knob;   // optional; its anchoredPosition is the finger's offset

    glm::vec2 value() const { return value_; }

    static void reflect(Reflect<Joystick>& r) {
        r.field("horizontalAxis", &Joystick::horizontalAxis)
         .field("verticalAxis", &Joystick::verticalAxis)
         .field("knob", &Joystick::knob);
    }

protected:
    void OnDisable() override;
    void onPointerDown(const PointerEvent& e) override { follow(e.position); }
    void onDrag(const PointerEvent& e) override { follow(e.position); }
    void onPointerUp(const PointerEvent&) override { set({0, 0}, 0); }

private:
    glm::vec2 value_{0};
    void follow(glm::vec2 screenPoint);
    void set(glm::vec2 v, float radius);
};

}  // namespace engine
