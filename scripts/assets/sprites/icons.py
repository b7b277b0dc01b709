# The UI's icons (content/sprites/icons/), white on transparent with a soft shadow so an
# Image's colour tints them and they read over any background: pause, play, replay, menu,
# lock, four arrows, sound on and off, settings, star and bullet. 128x128 each.
import math

from kit import paths, png
from kit.shapes import (box, circle, coverage, intersect, polygon, ring, rounded_box, segment, star, subtract,
                        union)
from sprites.skin import flat, paint

S = 128
C = S / 2


def _arrow(angle):
    """A fat arrow pointing along `angle` (degrees, 0 = right, counter-clockwise on screen)."""
    pts = [(38, -12), (2, -12), (2, -36), (-42, 0), (2, 36), (2, 12), (38, 12)]
    a = math.radians(180 - angle)
    ca, sa = math.cos(a), math.sin(a)
    return polygon([(C + x * ca - y * sa, C - (x * sa + y * ca)) for x, y in pts])


def _speaker():
    return union(rounded_box(34, C, 12, 16, 3), polygon([(30, C - 16), (62, C - 38), (62, C + 38), (30, C + 16)]))


def _arc(cx, cy, r, width, a0, a1):
    """A ring from angle a0 to a1 (degrees, counter-clockwise from the right, on screen)."""
    wedge = [(cx, cy)] + [(cx + 2 * r * math.cos(math.radians(a)), cy - 2 * r * math.sin(math.radians(a)))
                          for a in range(int(a0), int(a1) + 1, 10)]
    return intersect(ring(cx, cy, r, width), polygon(wedge))


def _gear():
    teeth = []
    for i in range(8):
        a = math.pi * 2 * i / 8
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(polygon([(C + ca * px - sa * py, C + sa * px + ca * py)
                              for px, py in ((30, -9), (48, -7), (48, 7), (30, 9))]))
    return subtract(union(circle(C, C, 36), *teeth), circle(C, C, 15))


ICONS = {
    "pause": lambda: union(rounded_box(C - 18, C, 10, 38, 4), rounded_box(C + 18, C, 10, 38, 4)),
    "play": lambda: polygon([(40, 22), (100, C), (40, 106)]),
    "replay": lambda: union(_arc(C, C, 34, 14, 60, 360),
                            polygon([(C + 12, C - 52), (C + 38, C - 30), (C + 6, C - 14)])),
    "menu": lambda: union(*(rounded_box(C, C + dy, 40, 7, 5) for dy in (-26, 0, 26))),
    "lock": lambda: union(rounded_box(C, C + 18, 34, 28, 6),
                          subtract(_arc(C, C - 10, 24, 10, 0, 180), box(C, C + 18, 40, 28)),
                          box(C - 24, C - 4, 5, 10), box(C + 24, C - 4, 5, 10)),
    "lock_hole": lambda: union(circle(C, C + 12, 7), box(C, C + 24, 3, 10)),
    "arrow_left": lambda: _arrow(180),
    "arrow_right": lambda: _arrow(0),
    "arrow_up": lambda: _arrow(90),
    "arrow_down": lambda: _arrow(270),
    "sound": lambda: union(_speaker(), _arc(70, C, 16, 8, -50, 50), _arc(70, C, 32, 8, -50, 50)),
    "sound_off": lambda: union(_speaker(), segment(76, C - 18, 108, C + 18, 5), segment(76, C + 18, 108, C - 18, 5)),
    "settings": _gear,
    "star": lambda: star(C, C + 4, 52, 22),
    "bullet": lambda: union(rounded_box(C, C + 22, 16, 30, 3), polygon([(C - 16, C - 8), (C - 10, C - 34), (C, C - 50),
                                                                        (C + 10, C - 34), (C + 16, C - 8)])),
}


def icon(shape):
    shadow = lambda x, y: shape(x - 2, y - 3) - 1.5
    layers = [(shadow, flat(0.0, 0.35)), (shape, flat(1.0))]
    return paint((S, S), layers)


def lock():
    """The lock is white with its key hole cut through, so it reads at small sizes."""
    body, hole = ICONS["lock"](), ICONS["lock_hole"]()
    return icon(subtract(body, hole))


def generate():
    for name, make in ICONS.items():
        if name.startswith("lock"):
            continue
        png.write(paths.out(f"sprites/icons/{name}.png"), S, S, icon(make()))
    png.write(paths.out("sprites/icons/lock.png"), S, S, lock())


if __name__ == "__main__":
    generate()
