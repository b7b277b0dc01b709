// engine/render/water.h
// Makes its object's mesh (a plane, as a rule) water: waves moving across it by animated
// normals, a fresnel tint towards `fresnelColor` at grazing angles and a bright sun glint.
// The MeshRenderer's colour is the water's own colour seen from above. No extra pass: the
// surface is drawn with the rest, transparent when the colour's alpha is below 1.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Water final : public Component {
public:
    float waveLength = 6;      // metres between crests of the longest wave
    float waveSpeed = 0.8f;    // metres per second
    float waveStrength = 0.5f; // 0 flat .. 1 choppy
    glm::vec4 fresnelColor{0.62f, 0.74f, 0.84f, 1};   // sRGB

    static void reflect(Reflect<Water>& r) {
        r.field("waveLength", &Water::waveLength)
         .field("waveSpeed", &Water::waveSpeed)
         .field("waveStrength", &Water::waveStrength)
         .field("fresnelColor", &Water::fresnelColor);
    }
};

}  // namespace engine
