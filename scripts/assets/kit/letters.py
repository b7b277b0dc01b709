# Block capitals as strokes, for the signs painted on models' textures ("OFFICE", "STORE").
import math

from .shapes import segment, union

# Each letter: polylines in a box 0..1 wide, 0..1 high, y up.
def _arc(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]

GLYPHS = {
    "A": [[(0, 0), (0.5, 1), (1, 0)], [(0.22, 0.42), (0.78, 0.42)]],
    "B": [[(0, 0), (0, 1), (0.6, 1)] + _arc(0.6, 0.76, 0.3, 0.24, 90, -90) + [(0, 0.52)],
          [(0, 0.52), (0.62, 0.52)] + _arc(0.62, 0.26, 0.34, 0.26, 90, -90) + [(0, 0)]],
    "C": [_arc(0.55, 0.5, 0.5, 0.5, 50, 310)],
    "D": [[(0, 0), (0, 1), (0.45, 1)] + _arc(0.45, 0.5, 0.55, 0.5, 90, -90) + [(0, 0)]],
    "E": [[(0.9, 1), (0, 1), (0, 0), (0.9, 0)], [(0, 0.5), (0.7, 0.5)]],
    "F": [[(0.9, 1), (0, 1), (0, 0)], [(0, 0.5), (0.7, 0.5)]],
    "H": [[(0, 0), (0, 1)], [(1, 0), (1, 1)], [(0, 0.5), (1, 0.5)]],
    "I": [[(0.5, 0), (0.5, 1)]],
    "K": [[(0, 0), (0, 1)], [(0.9, 1), (0, 0.4)], [(0.3, 0.6), (0.95, 0)]],
    "L": [[(0, 1), (0, 0), (0.85, 0)]],
    "N": [[(0, 0), (0, 1), (1, 0), (1, 1)]],
    "O": [_arc(0.5, 0.5, 0.5, 0.5, 0, 360, 20)],
    "P": [[(0, 0), (0, 1), (0.55, 1)] + _arc(0.55, 0.74, 0.35, 0.26, 90, -90) + [(0, 0.48)]],
    "R": [[(0, 0), (0, 1), (0.55, 1)] + _arc(0.55, 0.74, 0.35, 0.26, 90, -90) + [(0, 0.48)], [(0.4, 0.48), (0.95, 0)]],
    "S": [_arc(0.5, 0.75, 0.45, 0.25, 20, 270) + _arc(0.5, 0.25, 0.45, 0.25, 90, -160)],
    "T": [[(0, 1), (1, 1)], [(0.5, 1), (0.5, 0)]],
    "U": [[(0, 1), (0, 0.35)] + _arc(0.5, 0.35, 0.5, 0.35, 180, 360) + [(1, 1)]],
    "W": [[(0, 1), (0.25, 0), (0.5, 0.6), (0.75, 0), (1, 1)]],
    "Y": [[(0, 1), (0.5, 0.5), (1, 1)], [(0.5, 0.5), (0.5, 0)]],
}


def text_shape(text, x, y, height, stroke):
    """The union of the letters' strokes, `height` pixels tall, from (x, y) at the top left of
    the first letter (picture coordinates, y down)."""
    parts, w = [], height * 0.62
    for ch in text:
        if ch != " ":
            for line in GLYPHS[ch]:
                for (ax, ay), (bx, by) in zip(line, line[1:]):
                    parts.append(segment(x + ax * w, y + (1 - ay) * height, x + bx * w, y + (1 - by) * height, stroke))
        x += w + height * 0.32
    return union(*parts)


def width(text, height):
    return len(text) * height * 0.94 - height * 0.32
