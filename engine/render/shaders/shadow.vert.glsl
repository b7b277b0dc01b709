// Shadow casters seen from the main light: depth only.
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;

uniform mat4 uShadowLightMatrix;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uShadowLightMatrix * vec4(dot(aModel0, p), dot(aModel1, p), dot(aModel2, p), 1.0);
}
