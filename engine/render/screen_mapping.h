// engine/render/screen_mapping.h
// From the UI's screen points (Screen::size(), bottom-left origin, y up) to the pixels of
// the picture being drawn (top-left origin, y down), and back. The UI is laid out and hit
// tested at the Screen size; a window or snapshot of another size shows it scaled, so a
// window front end turns mouse pixels into screen points with toScreen().
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// Where a picture of the screen's shape sits in a window of `pixels`: as large as fits,
// centred (x, y from the bottom-left, width, height); black bars take the rest.
inline glm::ivec4 letterbox(glm::ivec2 pixels, glm::vec2 screen) {
    if (pixels.x < 1 || pixels.y < 1 || !(screen.x > 0 && screen.y > 0)) return {0, 0, 0, 0};
    const float k = std::min(static_cast<float>(pixels.x) / screen.x, static_cast<float>(pixels.y) / screen.y);
    const int w = std::clamp(static_cast<int>(std::lround(screen.x * k)), 1, pixels.x);
    const int h = std::clamp(static_cast<int>(std::lround(screen.y * k)), 1, pixels.y);
    return {(pixels.x - w) / 2, (pixels.y - h) / 2, w, h};
}

struct ScreenMapping {
    glm::vec2 screen{1};   // screen points
    glm::vec2 pixels{1};   // output width, height

    glm::vec2 scale() const { return pixels / screen; }
    glm::vec2 toPixels(glm::vec2 p) const { return {p.x * pixels.x / screen.x, pixels.y - p.y * pixels.y / screen.y}; }
    glm::vec2 toScreen(glm::vec2 px) const { return {px.x * screen.x / pixels.x, (pixels.y - px.y) * screen.y / pixels.y}; }
};

}  // namespace engine
