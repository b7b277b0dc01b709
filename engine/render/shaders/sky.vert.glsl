// One triangle over the whole view at the far plane. The ray from the eye to a point of the
// far plane changes linearly across the screen, so it is worked out at the corners and
// interpolated; each pixel only normalises it.
out vec3 vRay;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamera.xyz;
    gl_Position = vec4(p, 1.0, 1.0);
}
