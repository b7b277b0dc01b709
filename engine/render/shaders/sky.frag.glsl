// The procedural sky: ground, horizon and sky colours by the ray's height, and the sun's disc
// with a glow where the main light comes from.
in vec2 vNdc;
out vec4 fragColor;

void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 ray = normalize(far.xyz / far.w - uCamera.xyz);
    float y = ray.y;
    vec3 colour = y >= 0.0 ? mix(uHorizonColor.rgb, uSkyColor.rgb, pow(y, 0.5))
                           : mix(uHorizonColor.rgb, uGroundColor.rgb, pow(min(-y * 4.0, 1.0), 0.7));
    if (uSunDisc.w > 0.5) {
        float c = dot(ray, -uSunDirection.xyz);
        float disc = smoothstep(uSunDisc.x - 0.00015, uSunDisc.x + 0.00015, c);
        float glow = pow(max(c, 0.0), 400.0) * 0.6 + pow(max(c, 0.0), 24.0) * 0.12;
        colour += uSunColor.rgb * (disc * 4.0 + glow) * step(-0.02, y);
    }
    fragColor = vec4(linearToSrgb(toneMap(colour)), 1.0);
}
