// Meshes, one instance per drawn copy: the object's matrix, normal matrix and surface come
// with each instance. What changes slowly over a surface is worked out here, per corner,
// rather than for every pixel: the hemisphere's ambient light and where the point falls in
// the shadow map.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in uvec2 aLights;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vAmbient;
out vec3 vShadow;             // shadow-map coordinates (0..1 in x, y and depth)
flat out vec4 vEmission;
flat out vec3 vSurface;       // the highlight's shininess and its normalisation, receives shadows
flat out uvec2 vLights;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vWorld = vec3(dot(aModel0, p), dot(aModel1, p), dot(aModel2, p));
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vec3 n = normalize(vNormal);
    vAmbient = n.y >= 0.0 ? mix(uAmbientEquator.rgb, uAmbientSky.rgb, n.y) : mix(uAmbientEquator.rgb, uAmbientGround.rgb, -n.y);
    // Pushed out along the normal, more where the light grazes, so a surface does not shadow itself.
    float ndl = max(dot(n, -uSunDirection.xyz), 0.0);
    vShadow = (uShadowMatrix * vec4(vWorld + n * (1.0 + 2.0 * (1.0 - ndl)) * uSunColor.w, 1.0)).xyz;
    vUv = aUv;
    vColor = aColor * aTint;
    vEmission = aEmission;
    // Blinn-Phong's exponent by smoothness, normalised so a sharper highlight is brighter.
#ifdef WATER
    float shininess = exp2(10.0 * max(aNormal0.w, 0.9) + 1.0);
#else
    float shininess = exp2(10.0 * aNormal0.w + 1.0);
#endif
    vSurface = vec3(shininess, (shininess + 8.0) / 25.1327, aNormal1.w);
    vLights = aLights;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
