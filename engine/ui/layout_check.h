// engine/ui/layout_check.h
// Whether the screen as laid out now can be played by tapping: every tappable element (an
// object with a Button or a pointer handler, under an enabled canvas, taking taps) that
// the player can reach is checked against the others, the screen's edges and the areas
// that must stay clear (an ad banner). Elements wholly hidden behind a panel that takes
// taps itself, or wholly off the screen (a paging view's other pages), are not on screen
// now and are left out.
//
// Faults, each one line naming the elements:
// - two elements overlap, neither inside the other in the hierarchy; a control lying
//   wholly inside a drag surface behind it (PointerHandler::holdsControls) is fine;
// - an element lies partly under a touch target in front of it that is not tappable (a
//   panel or picture swallowing part of its taps);
// - an element lies partly off the screen;
// - an element lies in an area to keep clear (a drag surface may reach under one).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace engine {

struct TappableElement {
    SceneObject* object = nullptr;
    glm::vec2 min{0}, max{0};   // its bounding box on screen
};

struct KeepClearArea {
    std::string name;           // for messages: "the banner"
    glm::vec2 min{0}, max{0};   // screen points
};

// The tappable elements on screen now, in hierarchy order.
std::vector<TappableElement> tappableElements(World& world);

// The faults of the screen as it is now; empty when it holds.
std::vector<std::string> checkLayout(World& world, const std::vector<KeepClearArea>& keepClear);

}  // namespace engine
