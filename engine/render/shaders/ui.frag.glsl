// UI colours are blended as they stand (sRGB), as the designer picked them.
uniform sampler2D uBaseTexture;

in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
    // The mipmap is chosen by the less shrunk of the two screen directions: a sliced skin's
    // middle strip, squeezed one way only, must not blur its edge sideways into a band.
    vec2 size = vec2(textureSize(uBaseTexture, 0));
    vec2 dx = dFdx(vUv), dy = dFdy(vUv);
    float lx = length(dx * size), ly = length(dy * size);
    if (lx > ly && lx > 0.0) dx *= ly / lx;
    else if (ly > lx && ly > 0.0) dy *= lx / ly;
    fragColor = vColor * textureGrad(uBaseTexture, vUv, dx, dy);
}
