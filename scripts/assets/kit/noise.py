# Tileable value noise and fractal sums of it, for textures that repeat without seams.
import math, random


class ValueNoise:
    """Smoothly interpolated random values on a square lattice of `period` cells that wraps
    around, so noise(x + period, y) == noise(x, y)."""

    def __init__(self, seed, period):
        rnd = random.Random(seed)
        self.period = period
        self.grid = [[rnd.random() for _ in range(period)] for _ in range(period)]

    def __call__(self, x, y):
        p, g = self.period, self.grid
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0, y0 = x0 % p, y0 % p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        a = g[y0][x0] + (g[y0][x1] - g[y0][x0]) * fx
        b = g[y1][x0] + (g[y1][x1] - g[y1][x0]) * fx
        return a + (b - a) * fy


class Fractal:
    """A sum of `octaves` value noises, each of twice the frequency and `gain` times the
    weight of the one before, normalised to 0..1. Tiles over `size` pixels."""

    def __init__(self, seed, size, base_cells=4, octaves=4, gain=0.5):
        self.layers = []
        weight, total = 1.0, 0.0
        for o in range(octaves):
            cells = base_cells << o
            self.layers.append((ValueNoise(seed * 131 + o, cells), cells / size, weight))
            total += weight
            weight *= gain
        self.total = total

    def __call__(self, x, y):
        return sum(n(x * k, y * k) * w for n, k, w in self.layers) / self.total


def image(size, shade):
    """Rows of pixels from shade(x, y) -> (r, g, b[, a]) floats."""
    return [[shade(x, y) for x in range(size)] for y in range(size)]


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v
