# The surfaces of the yard and the savannah as tileable 256x256 textures (content/textures/):
# concrete quay slabs, asphalt, harbour water, rusted steel, wooden planks, sand, dry grass.
import math, random

from kit import noise, paths, png
from kit.noise import Fractal, clamp01, mix

SIZE = 256


def concrete():
    blotch, fine, rnd = Fractal(11, SIZE, 4, 5), Fractal(12, SIZE, 32, 2), random.Random(13)
    def shade(x, y):
        v = 0.58 + 0.14 * (blotch(x, y) - 0.5) + 0.08 * (fine(x, y) - 0.5) + rnd.uniform(-0.03, 0.03)
        # The joint between slabs runs along the texture's edges, so a tiled quay shows slabs.
        if min(x, y) < 2:
            v *= 0.55
        return (v, v * 0.99, v * 0.96)
    return shade


def asphalt():
    patch, rnd = Fractal(21, SIZE, 4, 4), random.Random(22)
    def shade(x, y):
        v = 0.2 + 0.06 * (patch(x, y) - 0.5) + rnd.uniform(-0.025, 0.025)
        if rnd.random() < 0.04:
            v += rnd.uniform(0.08, 0.2)   # light grains of the aggregate
        return (v, v, v * 1.03)
    return shade


def water():
    swell, ripple = Fractal(31, SIZE, 2, 3), Fractal(32, SIZE, 8, 3)
    deep, light = (0.05, 0.25, 0.36), (0.2, 0.5, 0.62)
    def shade(x, y):
        # Ripples stretched across the texture, bent by the slower swell.
        r = ripple(x * 0.5 + 40 * swell(x, y), y * 2.0)
        t = clamp01(0.35 + 0.8 * (r - 0.5) + 0.4 * (swell(x, y) - 0.5))
        c = mix(deep, light, t)
        return mix(c, (0.85, 0.93, 0.97), clamp01((r - 0.72) * 4)) if r > 0.72 else c
    return shade


def rust():
    patches, streak, fine = Fractal(41, SIZE, 4, 5), Fractal(42, SIZE, 16, 3), Fractal(43, SIZE, 32, 2)
    steel, rusty, dark = (0.36, 0.4, 0.43), (0.55, 0.27, 0.12), (0.3, 0.14, 0.07)
    def shade(x, y):
        # Rust runs down the plate: the patch noise is sampled stretched along y.
        p = patches(x, y) * 0.7 + streak(x, y * 0.15) * 0.3
        t = clamp01((p - 0.45) * 4)
        c = mix(steel, mix(rusty, dark, fine(x, y)), t)
        return tuple(clamp01(v + 0.05 * (fine(x, y) - 0.5)) for v in c)
    return shade


def wood():
    grain, knots = Fractal(51, SIZE, 4, 3), Fractal(52, SIZE, 8, 2)
    planks = 4
    def shade(x, y):
        plank = y * planks // SIZE
        ly = y - plank * SIZE / planks
        g = math.sin((x * 0.08 + plank * 17) + 6 * grain(x, y) + 2 * knots(x, y * 2)) * 0.5 + 0.5
        base = mix((0.5, 0.33, 0.18), (0.64, 0.45, 0.26), g * 0.6 + 0.2 * ((plank * 37) % 5) / 4)
        if ly < 2.5:
            base = tuple(v * 0.45 for v in base)   # the gap between planks
        return base
    return shade


def sand():
    dune, fine, rnd = Fractal(61, SIZE, 4, 3), Fractal(62, SIZE, 64, 1), random.Random(63)
    def shade(x, y):
        ripple = math.sin(2 * math.pi * (y / SIZE * 12 + 0.6 * dune(x, y))) * 0.5 + 0.5
        v = 0.92 + 0.06 * (dune(x, y) - 0.5) + 0.05 * ripple + 0.04 * (fine(x, y) - 0.5) + rnd.uniform(-0.02, 0.02)
        return (0.86 * v, 0.74 * v, 0.53 * v)
    return shade


def grass():
    patch, blades, rnd = Fractal(71, SIZE, 4, 4), Fractal(72, SIZE, 32, 2), random.Random(73)
    dry, green = (0.66, 0.6, 0.32), (0.42, 0.48, 0.22)
    def shade(x, y):
        c = mix(dry, green, clamp01((patch(x, y) - 0.35) * 2.2))
        b = blades(x * 2, y * 2)   # tufts seen from above: no direction, so no streaks at a slant
        k = 0.8 + 0.35 * b + rnd.uniform(-0.04, 0.04)
        return tuple(clamp01(v * k) for v in c)
    return shade


SURFACES = {"concrete": concrete, "asphalt": asphalt, "water": water, "rust": rust, "wood": wood,
            "sand": sand, "grass": grass}


def generate():
    for name, make in SURFACES.items():
        png.write(paths.out(f"textures/{name}.png"), SIZE, SIZE, png.to_bytes(noise.image(SIZE, make()), 3), 3)


if __name__ == "__main__":
    generate()
