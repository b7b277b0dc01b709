// The frame's shared uniforms and colour helpers, put ahead of every 3D shader.
// Colours in the blocks are linear light; the picture is written in sRGB.

layout(std140) uniform FrameBlock {
    mat4 uViewProj;
    mat4 uInverseViewProj;
    mat4 uShadowMatrix;      // world to shadow-map coordinates (0..1 in x, y and depth)
    vec4 uCamera;            // xyz: eye position; w: seconds since start, for moving water
    vec4 uSunDirection;      // xyz: the way the main light travels; w: shadows 0 none, 1 hard, 2 soft
    vec4 uSunColor;          // rgb: colour times intensity; w: one shadow-map texel in map units
    vec4 uAmbientSky;
    vec4 uAmbientEquator;
    vec4 uAmbientGround;
    vec4 uFogColor;          // rgb; w: 0 no fog, 1 linear, 2 exponential
    vec4 uFogParams;         // start, end, density
    vec4 uSkyColor;
    vec4 uHorizonColor;
    vec4 uGroundColor;
    vec4 uSunDisc;           // x: cosine of the disc's radius; y: one shadow-map texel in map units; w: 1 when the sun is drawn
    vec4 uLightCounts;       // x: the most lights besides the main one on any object this frame
};

// Linear up to a knee, then a soft shoulder that never quite reaches white; by the brightest
// channel, so a colour keeps its hue as it brightens.
vec3 toneMap(vec3 c) {
    const float knee = 0.8;
    float m = max(c.r, max(c.g, c.b));
    if (m <= knee) return c;
    float mapped = knee + (1.0 - knee) * (1.0 - exp(-(m - knee) / (1.0 - knee)));
    return c * (mapped / m);
}

// The sRGB curve from square roots (within a quarter of an 8-bit step of the exact one): a
// software renderer's pow is many times dearer than its square root.
vec3 linearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    vec3 high = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, high, step(vec3(0.0031308), c));
}

// How much of the surface colour is left after fog at `distance` metres (1: no fog). The fog
// mode is the program's (FOG_LINEAR, FOG_EXPONENTIAL), so a pixel pays for one curve only.
float fogVisibility(float distance) {
#if defined(FOG_LINEAR)
    return clamp((uFogParams.y - distance) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif defined(FOG_EXPONENTIAL)
    return exp(-uFogParams.z * distance);
#else
    return 1.0;
#endif
}
