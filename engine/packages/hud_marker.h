// engine/packages/hud_marker.h
// Marks its object for the HUD-marker layer: while enabled on an active object, the layer
// lists it and places it on the screen at the object's position.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/sprite.h"

namespace engine {

class HudMarker final : public Component {
public:
    std::string label;             // text shown beside the mark, may be empty
    glm::vec4 color{1, 1, 1, 1};   // r, g, b, a in 0..1
    Sprite icon;                   // optional; without one the front end draws a plain mark

    static void reflect(Reflect<HudMarker>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
