// engine/render/light.h
// A light in the scene. Directional lights shine along their object's forward (+Z) from
// infinitely far away; point lights from their object's position out to `range`; spot lights
// the same within a cone of `spotAngle` around forward. The main directional light (the
// RenderSettings' sun, else the brightest one) casts the shadows asked for here; the others
// cast none. Each object is lit by the main light and up to eight of the others, those that
// reach it most. Data only; the renderer reads it every frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    LightType lightType = LightType::Directional;
    glm::vec4 color{1, 0.96f, 0.9f, 1};   // sRGB; alpha unused
    float intensity = 1;                  // multiplies the colour; 0 is off
    float range = 10;                     // metres; point and spot lights reach no farther
    float spotAngle = 30;                 // degrees, the whole cone's width
    LightShadows shadows = LightShadows::None;

    static void reflect(Reflect<Light>& r) {
        r.field("lightType", &Light::lightType)
         .field("color", &Light::color)
         .field("intensity", &Light::intensity)
         .field("range", &Light::range)
         .field("spotAngle", &Light::spotAngle)
         .field("shadows", &Light::shadows);
    }
};

}  // namespace engine
