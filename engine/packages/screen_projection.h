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

}  // namespace engine
