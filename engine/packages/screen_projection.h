// engine/packages/screen_projection.h
// Where a world point appears on the screen for a camera: a perspective projection from
// the camera's pose, its vertical field of view and the screen's aspect.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Camera;

// x, y: pixels from the screen's bottom-left corner (may lie outside the screen);
// z: the point's distance in front of the camera along its view direction.
// Nothing for a point that is not beyond the camera's near plane, or for a field of view
// outside 0..180 degrees.
std::optional<glm::vec3> worldToScreen(const Camera& camera, glm::vec2 screenSize, glm::vec3 point);

// For a point worldToScreen does not place (behind the camera or inside its near plane):
// the spot on the screen's edge on the side the point lies, seen from the camera (right
// for a point to its right, up for one above), where a marker shows which way to turn;
// straight behind is the middle of the bottom edge. z: the point's (negative) distance
// along the view. Nothing for a field of view outside 0..180 degrees.
std::optional<glm::vec3> edgeTowards(const Camera& camera, glm::vec2 screenSize, glm::vec3 point);

}  // namespace engine
