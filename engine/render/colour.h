// engine/render/colour.h
// Colour conversions: scenes give sRGB colours (as a designer picks them); light is summed
// in linear space; UI vertices carry sRGB bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

inline float srgbToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// A colour from a scene in linear light; channels above 1 (an emission that glows) keep
// scaling past white.
inline glm::vec3 srgbToLinear(glm::vec3 c) {
    const auto one = [](float v) { return v > 1 ? v * v : srgbToLinear(v); };
    return {one(c.x), one(c.y), one(c.z)};
}

inline std::uint8_t unitByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// RGBA in 0..1 packed as bytes, red in the lowest.
inline std::uint32_t packRgba(glm::vec4 c) {
    return std::uint32_t{unitByte(c.x)} | std::uint32_t{unitByte(c.y)} << 8 | std::uint32_t{unitByte(c.z)} << 16 |
           std::uint32_t{unitByte(c.w)} << 24;
}

}  // namespace engine
