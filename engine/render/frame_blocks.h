// engine/render/frame_blocks.h
// The frame-wide uniform blocks as the 3D shaders declare them (shaders/frame.glsl and
// mesh.frag.glsl), std140: only vec4s and mat4s, so the C++ layout is the GL one.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct FrameBlock {
    glm::mat4 viewProj{1};
    glm::mat4 inverseViewProj{1};
    glm::mat4 shadowMatrix{1};
    glm::vec4 camera{0};          // eye, seconds
    glm::vec4 sunDirection{0, -1, 0, 0};   // travelled direction; w: 0 no shadows, 1 hard, 2 soft
    glm::vec4 sunColor{0};        // linear colour times intensity; w: shadow texel in metres
    glm::vec4 ambientSky{0};
    glm::vec4 ambientEquator{0};
    glm::vec4 ambientGround{0};
    glm::vec4 fogColor{0};        // w: 0 off, 1 linear, 2 exponential
    glm::vec4 fogParams{0};       // start, end, density
    glm::vec4 skyColor{0};
    glm::vec4 horizonColor{0};
    glm::vec4 groundColor{0};
    glm::vec4 sunDisc{0};         // cosine of the disc radius, shadow texel in map units, 0, drawn
    // x: the most point, spot and further lights any one object has this frame (0..8), the
    // bound of the shaders' light loop: a loop with a constant bound is unrolled, and on a
    // software renderer every unrolled step runs, needed or not.
    glm::vec4 lightCounts{0};
};

constexpr int kMaxFrameLights = 32;     // point, spot and further directional lights in a frame
constexpr int kMaxObjectLights = 8;     // of those, on one object

struct LightBlock {
    glm::vec4 position[kMaxFrameLights];   // w: range, 0 for directional
    glm::vec4 color[kMaxFrameLights];      // w: cosine of the inner cone
    glm::vec4 spot[kMaxFrameLights];       // travelled direction; w: cosine of the outer cone, -2 none
};

static_assert(sizeof(FrameBlock) == 3 * 64 + 13 * 16);
static_assert(sizeof(LightBlock) == 3 * kMaxFrameLights * 16);

}  // namespace engine
