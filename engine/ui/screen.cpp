// engine/ui/screen.cpp
#include "engine/ui/screen.h"

#include "engine/core/settings.h"

namespace engine {

// Takes the starting size from the settings through setSize, so one side below 1 leaves the whole
// default size in place.
Screen::Screen(World& world) {
    const Settings& s = world.service<Settings>();
    setSize({static_cast<float>(s.getInt("screenWidth", static_cast<long long>(kDefaultSize.x))),
             static_cast<float>(s.getInt("screenHeight", static_cast<long long>(kDefaultSize.y)))});
}

void Screen::setSize(glm::vec2 size) {
    // Written so that NaN fails the comparison and is refused too.
    if (size.x >= 1 && size.y >= 1) size_ = size;
}

}  // namespace engine
