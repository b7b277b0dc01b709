// Per-pixel light: the hemisphere's ambient light (from the corners), the main directional
// light with its shadow, up to eight point, spot or further directional lights, a specular
// highlight from each; then emission, the tone map, fog, and sRGB out. With WATER: waves by
// moving normals and a fresnel tint. With OPAQUE the picture's alpha is 1. Nothing is cut out
// unless CUTOUT (opaque or not). Each variant has only what its draws use: without TEXTURED the surface
// has no picture, without SUN_SHADOWS no shadow tap, without OBJECT_LIGHTS only the main light
// shines, and FOG_LINEAR or FOG_EXPONENTIAL pick the fog (none without either). A software
// renderer pays for every line at every pixel, even one a branch would skip.

uniform sampler2D uBaseTexture;
uniform sampler2DShadow uShadowMap;
#ifdef WATER
uniform vec4 uWater;          // wave length (m), speed (m/s), strength, 0
uniform vec4 uWaterFresnel;   // colour at grazing angles
#endif

layout(std140) uniform LightBlock {
    vec4 uLightPosition[32];  // xyz; w: range (0: a directional light)
    vec4 uLightColor[32];     // rgb: colour times intensity; w: cosine of a spot's inner cone
    vec4 uLightSpot[32];      // xyz: the way the light travels; w: cosine of the outer cone (-2: no cone)
};

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vShadow;
flat in vec4 vEmission;
flat in vec3 vSurface;
flat in uvec2 vLights;

out vec4 fragColor;

// One tap of the depth-compare sampler, filtered: a 2x2 comparison, blended, so the edge is
// soft. Hard: the same tap at the texel's centre, one comparison.
float sunShadow() {
#ifdef SUN_SHADOWS
    if (vSurface.z < 0.5) return 1.0;
    vec3 s = vShadow;
    if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    if (uSunDirection.w < 1.5) s.xy = (floor(s.xy / uSunDisc.y) + 0.5) * uSunDisc.y;
    return texture(uShadowMap, s);
#else
    return 1.0;
#endif
}

#ifdef WATER
// The slope of a few travelling waves at this point of the surface.
vec2 waveSlope(vec2 xz) {
    float t = uCamera.w * uWater.y;
    float k = 6.2831853 / max(uWater.x, 0.01);
    vec2 slope = vec2(0.0);
    const vec2 dirs[4] = vec2[4](vec2(1.0, 0.0), vec2(0.6, 0.8), vec2(-0.7, 0.7), vec2(0.2, -1.0));
    const float scales[4] = float[4](1.0, 1.7, 2.9, 4.3);
    for (int i = 0; i < 4; ++i) {
        float ki = k * scales[i];
        float phase = dot(dirs[i], xz) * ki + t * ki * (1.0 + 0.1 * float(i));
        slope += dirs[i] * cos(phase) / scales[i];
    }
    return slope * uWater.z * 0.35;
}
#endif

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uBaseTexture, vUv);
#endif
#ifdef CUTOUT
    // Only where a part may cut out: a shader that can discard is depth-tested after it runs,
    // so what lies hidden behind nearer surfaces would be shaded all the same.
    if (vEmission.w > 0.0 && base.a < vEmission.w) discard;
#endif
    vec3 n = normalize(vNormal);
    vec3 toEye = uCamera.xyz - vWorld;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-4);
#ifdef WATER
    vec2 slope = waveSlope(vWorld.xz);
    n = normalize(n + vec3(-slope.x, 0.0, -slope.y));
    vec3 diffuse = n.y >= 0.0 ? mix(uAmbientEquator.rgb, uAmbientSky.rgb, n.y) : mix(uAmbientEquator.rgb, uAmbientGround.rgb, -n.y);
#else
    vec3 diffuse = vAmbient;
#endif
    vec3 specular = vec3(0.0);
    float shininess = vSurface.x, normalisation = vSurface.y;

    vec3 l = -uSunDirection.xyz;
    float ndl = dot(n, l);
    if (ndl > 0.0) {
        vec3 light = uSunColor.rgb * sunShadow() * ndl;
        diffuse += light;
        specular += light * normalisation * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }
#ifdef OBJECT_LIGHTS
    int objectLights = int(uLightCounts.x);
    for (int i = 0; i < objectLights; ++i) {
        uint index = ((i < 4 ? vLights.x : vLights.y) >> uint(8 * (i & 3))) & 255u;
        if (index == 255u) break;
        vec4 position = uLightPosition[index];
        vec4 spot = uLightSpot[index];
        vec3 toLight;
        float attenuation = 1.0;
        if (position.w <= 0.0) {
            toLight = -spot.xyz;
        } else {
            vec3 d = position.xyz - vWorld;
            float dist = length(d);
            toLight = d / max(dist, 1e-4);
            float r = dist / position.w;
            attenuation = clamp(1.0 - r * r, 0.0, 1.0);
            attenuation *= attenuation;
            if (spot.w > -1.5) attenuation *= smoothstep(spot.w, uLightColor[index].w, dot(-toLight, spot.xyz));
        }
        float nl = dot(n, toLight);
        if (nl <= 0.0 || attenuation <= 0.0) continue;
        vec3 light = uLightColor[index].rgb * attenuation * nl;
        diffuse += light;
        specular += light * normalisation * pow(max(dot(n, normalize(toLight + v)), 0.0), shininess);
    }
#endif

    float ndv = max(dot(n, v), 0.0);
    float k = 1.0 - ndv, k2 = k * k;
    float fresnel = 0.04 + 0.96 * k2 * k2 * k;   // Schlick's fifth power, multiplied out
    vec3 colour = base.rgb * diffuse + specular * fresnel + vEmission.rgb;
#ifdef WATER
    colour = mix(colour, uWaterFresnel.rgb * (diffuse * 0.5 + 0.5), clamp(fresnel * 1.2, 0.0, 0.85)) + specular * 0.5;
#endif
    colour = mix(uFogColor.rgb, toneMap(colour), fogVisibility(distance));
#ifdef OPAQUE
    fragColor = vec4(linearToSrgb(colour), 1.0);
#else
    fragColor = vec4(linearToSrgb(colour), base.a);
#endif
}
