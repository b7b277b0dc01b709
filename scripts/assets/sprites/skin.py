# The UI skin (content/sprites/ui/): rounded button, panel and frame pictures made to be
# drawn 9-sliced (their corners kept, their middles stretched), in light greys so an
# Image's colour tints them. The button comes in normal, pressed and disabled states.
from kit import paths, png
from kit.shapes import circle, coverage, ring, rounded_box, subtract

# Corner size of each picture in pixels: what a 9-sliced draw keeps unstretched.
BORDER = {"button": 32, "button_pressed": 32, "button_disabled": 32, "panel": 40, "frame": 28, "bar": 12}
# and the round pieces of the on-screen stick, drawn whole: stick_base, stick_knob.


def paint(size, layers):
    """Layers of (shape, colour function of (x, y) -> (r, g, b, a)), painted over each other."""
    w, h = size
    out = bytearray()
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for shape, colour in layers:
                cov = coverage(shape(x + 0.5, y + 0.5))
                if cov <= 0:
                    continue
                cr, cg, cb, ca = colour(x, y)
                k = ca * cov
                r, g, b = r * (1 - k) + cr * k, g * (1 - k) + cg * k, b * (1 - k) + cb * k
                a = a + k * (1 - a)
            # Stored straight (not premultiplied): the colour of a covered pixel is kept whole.
            if a > 0:
                r, g, b = r / (a if a < 1 else 1), g / (a if a < 1 else 1), b / (a if a < 1 else 1)
            out.extend(max(0, min(255, int(v * 255 + 0.5))) for v in (min(r, 1), min(g, 1), min(b, 1), a))
    return out


def flat(v, a=1.0):
    return lambda x, y: (v, v, v, a)


def vertical(top, bottom, y0, y1, a=1.0):
    def c(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        v = top + (bottom - top) * t
        return (v, v, v, a)
    return c


def button(pressed=False, disabled=False):
    S, R, LIP = 96, 22, 7
    c = S / 2
    if disabled:
        return paint((S, S), [(rounded_box(c, c + 2, c - 3, c - 5, R), flat(0.35, 0.5)),
                              (rounded_box(c, c, c - 3, c - 5, R), flat(0.72, 0.85))])
    top = 0 if not pressed else LIP - 2
    shadow = rounded_box(c, c + 3, c - 2, c - 4, R)
    lip = rounded_box(c, c + 1, c - 3, c - 4, R)
    face = rounded_box(c, c - (LIP - top) / 2 + 0.5 - 1, c - 3, c - 4 - (LIP - top) / 2, R)
    face_box = (top + 4, S - LIP - 4 + top)
    hi, lo = (1.0, 0.84) if not pressed else (0.8, 0.72)
    shine = subtract(rounded_box(c, face_box[0] + 14, c - 10, 8, 8), rounded_box(c, face_box[0] + 26, c - 6, 10, 10))
    return paint((S, S), [(shadow, flat(0.0, 0.25)), (lip, flat(0.5)), (face, vertical(hi, lo, *face_box)),
                          (shine, flat(1.0, 0.0 if pressed else 0.35))])


def panel():
    S, R = 128, 28
    c = S / 2
    return paint((S, S), [(rounded_box(c, c + 3, c - 2, c - 3, R), flat(0.0, 0.35)),
                          (rounded_box(c, c, c - 4, c - 5, R), flat(1.0)),
                          (subtract(rounded_box(c, c, c - 4, c - 5, R), rounded_box(c, c, c - 8, c - 9, R - 4)),
                           flat(0.8))])


def frame():
    S, R, W = 96, 20, 6
    c = S / 2
    outer, inner = rounded_box(c, c, c - 2, c - 2, R), rounded_box(c, c, c - 2 - W, c - 2 - W, R - W)
    return paint((S, S), [(subtract(rounded_box(c, c + 2, c - 2, c - 2, R), inner), flat(0.0, 0.3)),
                          (subtract(outer, inner), vertical(1.0, 0.8, 0, S))])


def bar():
    """A small rounded strip for fill bars and slider tracks."""
    S = 32
    c = S / 2
    return paint((S, S), [(rounded_box(c, c, c - 1, c - 1, 10), vertical(1.0, 0.82, 0, S))])


def stick_base():
    """The on-screen stick's ring: a translucent disc with a bright rim."""
    S = 128
    c = S / 2
    return paint((S, S), [(circle(c, c, c - 2), flat(1.0, 0.25)), (ring(c, c, c - 6, 6), flat(1.0, 0.8))])


def stick_knob():
    S = 96
    c = S / 2
    return paint((S, S), [(circle(c, c + 3, c - 3), flat(0.0, 0.3)), (circle(c, c, c - 4), vertical(1.0, 0.78, 4, S - 4)),
                          (ring(c, c, c - 6, 3), flat(0.7, 0.6))])


def generate():
    pictures = {"button": button(), "button_pressed": button(pressed=True), "button_disabled": button(disabled=True),
                "panel": panel(), "frame": frame(), "bar": bar(), "stick_base": stick_base(), "stick_knob": stick_knob()}
    sizes = {"panel": 128, "bar": 32, "stick_base": 128}
    for name, pixels in pictures.items():
        s = sizes.get(name, 96)
        png.write(paths.out(f"sprites/ui/{name}.png"), s, s, pixels)


if __name__ == "__main__":
    generate()
