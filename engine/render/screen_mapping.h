// engine/render/screen_mapping.h
// From the UI's screen points (Screen::size(), bottom-left origin, y up) to the pixels of
// the picture being drawn (top-left origin, y down), and back. The UI is laid out and hit
// tested at the Screen size; a window or snapshot of another size shows it scaled, so a
// window front end turns mouse pixels into screen points with toScreen().
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct ScreenMapping {
    glm::vec2 screen{1};   // screen points
    glm::vec2 pixels{1};   // output width, height

    glm::vec2 scale() const { return pixels / screen; }
    glm::vec2 toPixels(glm::vec2 p) const { return {p.x * pixels.x / screen.x, pixels.y - p.y * pixels.y / screen.y}; }
    glm::vec2 toScreen(glm::vec2 px) const { return {px.x * screen.x / pixels.x, (pixels.y - px.y) * screen.y / pixels.y}; }
};

}  // namespace engine
