// engine/input/joystick.cpp
#include "engine/input/joystick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// Turns a finger's position into two Input axes and a knob offset. All changes go through set,
// which writes value_, both axes and the knob together; OnDisable uses it to zero them unless the
// stick is already centred.
void Joystick::OnDisable() {
    if (value_ != glm::vec2(0)) set({0, 0}, 0);
}

void Joystick::follow(glm::vec2 screenPoint) {
    const UiNode* node = world().service<UiLayout>().locate(gameObject());
    glm::vec2 local;
    if (!node || !node->toLocal(screenPoint, local)) return;
    const float radius = 0.5f * std::min(node->max.x - node->min.x, node->max.y - node->min.y);
    // An empty rectangle would make the division below one by zero.
    if (radius <= 0) return;
    glm::vec2 v = (local - (node->min + node->max) * 0.5f) / radius;
    // Past the rim only the length is cut: (2, 2) becomes about (0.71, 0.71), keeping its
    // direction.
    if (const float len = glm::length(v); len > 1) v /= len;
    set(v, radius);
}

void Joystick::set(glm::vec2 v, float radius) {
    value_ = v;
    Input& input = world().service<Input>();
    input.setAxis(horizontalAxis, v.x);
    input.setAxis(verticalAxis, v.y);
    if (knob) knob->anchoredPosition = v * radius;
}

}  // namespace engine
