// engine/render/render_settings.h
// The look of the whole scene: ambient light from above, the horizon and below; fog; the
// procedural sky with its sun; how far shadows reach. The first active one in the hierarchy
// counts; without one the defaults below hold (no fog). Colours are sRGB.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/light.h"

namespace engine {

enum class FogMode { Linear, Exponential };

class RenderSettings final : public Component {
public:
    glm::vec4 ambientSkyColor{0.52f, 0.58f, 0.66f, 1};       // light on surfaces facing up
    glm::vec4 ambientEquatorColor{0.42f, 0.43f, 0.44f, 1};   // facing sideways
    glm::vec4 ambientGroundColor{0.28f, 0.26f, 0.24f, 1};    // facing down
    bool fog = false;
    glm::vec4 fogColor{0.66f, 0.72f, 0.78f, 1};
    FogMode fogMode = FogMode::Linear;
    float fogStart = 30;       // metres from the camera; Linear: clear up to here
    float fogEnd = 300;        // Linear: only fog from here on
    float fogDensity = 0.01f;  // Exponential: per metre
    glm::vec4 skyColor{0.24f, 0.45f, 0.78f, 1};       // straight up
    glm::vec4 horizonColor{0.70f, 0.79f, 0.88f, 1};
    glm::vec4 groundColor{0.36f, 0.35f, 0.33f, 1};    // below the horizon
    float sunSize = 1.2f;        // the sun disc's radius in degrees; 0 hides it
    float shadowDistance = 60;   // metres from the camera that shadows cover
    Ref<Light> sun;              // the main light; unset: the brightest directional light

    static void reflect(Reflect<RenderSettings>& r) {
        r.field("ambientSkyColor", &RenderSettings::ambientSkyColor)
         .field("ambientEquatorColor", &RenderSettings::ambientEquatorColor)
         .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
         .field("fog", &RenderSettings::fog)
         .field("fogColor", &RenderSettings::fogColor)
         .field("fogMode", &RenderSettings::fogMode)
         .field("fogStart", &RenderSettings::fogStart)
         .field("fogEnd", &RenderSettings::fogEnd)
         .field("fogDensity", &RenderSettings::fogDensity)
         .field("skyColor", &RenderSettings::skyColor)
         .field("horizonColor", &RenderSettings::horizonColor)
         .field("groundColor", &RenderSettings::groundColor)
         .field("sunSize", &RenderSettings::sunSize)
         .field("shadowDistance", &RenderSettings::shadowDistance)
         .field("sun", &RenderSettings::sun);
    }
};

}  // namespace engine
