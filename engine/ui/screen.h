// engine/ui/screen.h
// The screen the UI is laid out for: its size in pixels. Screen points are measured from
// the bottom-left corner, x right, y up, like anchored positions.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace engine {

class Screen final : public Service {
public:
    // Starts at the app's settings "screenWidth"/"screenHeight" (--size), else 1280x720.
    explicit Screen(World& world);

    glm::vec2 size() const { return size_; }
    float width() const { return size_.x; }
    float height() const { return size_.y; }
    // A size below one pixel on either side is refused and leaves the size as it was.
    void setSize(glm::vec2 size);

    static constexpr glm::vec2 kDefaultSize{1280, 720};

private:
    glm::vec2 size_ = kDefaultSize;
};

}  // namespace engine
