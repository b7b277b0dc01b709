// The procedural sky: ground, horizon and sky colours by the ray's height, and the sun's disc
// with a glow where the main light comes from.
in vec3 vRay;
out vec4 fragColor;

void main() {
    vec3 ray = normalize(vRay);
    float y = ray.y;
    vec3 colour = y >= 0.0 ? mix(uHorizonColor.rgb, uSkyColor.rgb, sqrt(y))
                           : mix(uHorizonColor.rgb, uGroundColor.rgb, pow(min(-y * 4.0, 1.0), 0.7));
    if (uSunDisc.w > 0.5) {
        float c = dot(ray, -uSunDirection.xyz);
        float disc = smoothstep(uSunDisc.x - 0.00015, uSunDisc.x + 0.00015, c);
        // c to the 400th and 24th powers by squaring: a software renderer's pow is dear.
        float c1 = max(c, 0.0), c2 = c1 * c1, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8;
        float c32 = c16 * c16, c64 = c32 * c32, c128 = c64 * c64;
        float glow = c128 * c128 * c128 * c16 * 0.6 + c16 * c8 * 0.12;
        colour += uSunColor.rgb * (disc * 4.0 + glow) * step(-0.02, y);
    }
    fragColor = vec4(linearToSrgb(toneMap(colour)), 1.0);
}
