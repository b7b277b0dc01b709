// UI colours are blended as they stand (sRGB), as the designer picked them.
uniform sampler2D uBaseTexture;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
    fragColor = vColor * texture(uBaseTexture, vUv);
}
