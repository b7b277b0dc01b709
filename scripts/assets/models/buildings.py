# The buildings (content/models/): the store, a shed of corrugated steel with two big doors
# and a sign; the open-fronted shed a worker shelters in; the crew's hut; the harbour
# office, two storeys with windows, a door and its sign on the roof edge; and the wooden
# lookout of the savannah. Fronts face +Z, floors at y 0.
from kit import glb, png
from kit.letters import text_shape, width
from kit.mesh import Mesh, Xf, box, frustum, prism
from kit.shapes import coverage, rounded_box, subtract
from sprites.skin import paint

GLASS, FRAME, DOOR = (0.25, 0.4, 0.55), (0.85, 0.86, 0.84), (0.2, 0.32, 0.5)


def sign_picture(text, w=512, h=128, ground=(0.1, 0.22, 0.45)):
    """White capitals on a coloured board with a light rim."""
    board = rounded_box(w / 2, h / 2, w / 2, h / 2, 10)
    rim = subtract(board, rounded_box(w / 2, h / 2, w / 2 - 7, h / 2 - 7, 6))
    tall = h * 0.55
    letters = text_shape(text, (w - width(text, tall)) / 2, (h - tall) / 2, tall, tall * 0.09)
    pixels = paint((w, h), [(board, lambda x, y: (*ground, 1.0)), (rim, lambda x, y: (0.9, 0.9, 0.9, 1.0)),
                            (letters, lambda x, y: (1.0, 1.0, 1.0, 1.0))])
    rgb = bytearray(p for i, p in enumerate(pixels) if i % 4 != 3)
    return png.encode(w, h, rgb, 3)


def sign(m, text, centre, size, ground):
    """A board facing +Z with `text` on it."""
    m.material("sign", texture=sign_picture(text, ground=ground), roughness=0.5)
    x, y, z = centre
    w, h = size
    box(m, (w + 0.1, h + 0.1, 0.08), (0.3, 0.3, 0.3), Xf(at=(x, y, z - 0.05)))
    m.face([(x - w / 2, y - h / 2, z), (x + w / 2, y - h / 2, z), (x + w / 2, y + h / 2, z), (x - w / 2, y + h / 2, z)],
           (1, 1, 1), mat="sign", uvs=[(0, 1), (1, 1), (1, 0), (0, 0)])


def store():
    """A 12 x 6 m shed, 5 m to the eaves, under a low gable; the doors on its front (+Z)."""
    m = Mesh("store_shed")
    wall, trim, roof = (0.45, 0.55, 0.62), (0.9, 0.9, 0.88), (0.5, 0.18, 0.14)
    box(m, (12, 5, 6), wall, centre=(0, 2.5, 0), faces="+x-x+z-z")
    for x in range(-5, 6):   # ribs of the corrugated sheets
        box(m, (0.12, 5, 0.05), (0.4, 0.5, 0.56), Xf(at=(x + 0.5, 2.5, -3.03)))
    for z in (-2, 0, 2):
        for side in (-1, 1):
            box(m, (0.05, 5, 0.12), (0.4, 0.5, 0.56), Xf(at=(side * 6.03, 2.5, z)))
    prism(m, [(-6, 0), (6, 0), (0, 1.4)], 6, wall, Xf(at=(0, 5, 0)))   # gable ends
    for side in (-1, 1):   # the two roof planes, overhanging a little
        box(m, (6.7, 0.12, 6.6), roof, Xf(at=(side * 3.0, 5.75, 0), rot=(0, 0, side * -13.1)), bevel=0.03)
    # Two sliding doors in a white frame, a gap between them, handles.
    box(m, (7.4, 4.2, 0.12), trim, Xf(at=(0, 2.1, 3.02)))
    for side in (-1, 1):
        box(m, (3.45, 3.9, 0.1), DOOR, Xf(at=(side * 1.78, 1.95, 3.1)), bevel=0.02)
        for k in range(4):
            box(m, (3.3, 0.06, 0.04), (0.16, 0.26, 0.42), Xf(at=(side * 1.78, 0.6 + k * 0.9, 3.16)))
        box(m, (0.08, 0.5, 0.08), (0.75, 0.75, 0.75), Xf(at=(side * 0.3, 1.6, 3.18)))
        box(m, (3.2, 0.1, 0.12), (0.2, 0.2, 0.2), Xf(at=(side * 1.78, 4.05, 3.14)))   # the runner rail
    sign(m, "STORE", (0, 4.6, 3.08), (3.2, 0.8), (0.6, 0.15, 0.1))
    return m


def shelter():
    """An 8 x 6 m shed open at the front (+Z): a flat roof on posts over a back and two side
    walls, its sign on the front beam, so one can stand inside and still be seen."""
    m = Mesh("shed")
    wall, post, roof = (0.62, 0.55, 0.42), (0.35, 0.3, 0.26), (0.3, 0.34, 0.38)
    box(m, (8, 4.2, 0.15), wall, centre=(0, 2.1, -2.95))
    for side in (-1, 1):
        box(m, (0.15, 4.2, 5.9), wall, Xf(at=(side * 3.95, 2.1, 0)))
        box(m, (0.25, 3.7, 0.25), post, Xf(at=(side * 3.85, 1.85, 2.9)))
    box(m, (8.0, 0.5, 0.25), post, Xf(at=(0, 3.95, 2.9)))   # the front beam
    box(m, (8.6, 0.14, 6.9), roof, Xf(at=(0, 4.27, 0.05)), bevel=0.03)
    for x in (-2.5, 2.5):   # a work bench and a stack of boards against the back wall
        box(m, (2.2, 0.08, 0.8), (0.55, 0.4, 0.25), Xf(at=(x, 0.9, -2.4)))
        for dx in (-1.0, 1.0):
            box(m, (0.08, 0.9, 0.7), post, Xf(at=(x + dx, 0.45, -2.4)))
    sign(m, "SHED", (0, 3.95, 3.04), (1.8, 0.45), (0.2, 0.4, 0.2))
    return m


def hut():
    """The crew's 6 x 6 m cabin of planks under a pitched roof, its door and sign on the
    front (+Z) and a window each side."""
    m = Mesh("hut")
    wall, roof, trim = (0.58, 0.36, 0.22), (0.25, 0.3, 0.28), (0.9, 0.88, 0.8)
    box(m, (6, 3, 6), wall, centre=(0, 1.5, 0), faces="+x-x+z-z")
    for y in (0.6, 1.2, 1.8, 2.4):   # plank lines
        for z in (-3.01, 3.01):
            box(m, (6.02, 0.04, 0.02), (0.45, 0.28, 0.17), Xf(at=(0, y, z)))
    prism(m, [(-3, 0), (3, 0), (0, 1.6)], 6, wall, Xf(at=(0, 3, 0)))
    for side in (-1, 1):
        box(m, (3.7, 0.12, 6.6), roof, Xf(at=(side * 1.62, 3.85, 0), rot=(0, 0, side * -28)), bevel=0.03)
        box(m, (0.08, 1.1, 1.3), trim, Xf(at=(side * 3.02, 1.7, 0)))
        box(m, (0.06, 0.9, 1.1), GLASS, Xf(at=(side * 3.05, 1.7, 0)))
    box(m, (1.3, 2.3, 0.1), trim, Xf(at=(0, 1.15, 3.02)))
    box(m, (1.1, 2.15, 0.08), (0.3, 0.2, 0.12), Xf(at=(0, 1.08, 3.08)))
    box(m, (2.0, 0.2, 1.0), (0.5, 0.48, 0.45), Xf(at=(0, 0.1, 3.5)))   # the step
    sign(m, "CREW", (0, 2.65, 3.08), (1.6, 0.4), (0.15, 0.3, 0.5))
    return m


def office():
    """An 8 x 6 m office of two storeys with a flat roof and the sign above its door (+Z)."""
    m = Mesh("office")
    wall, base, roof = (0.88, 0.84, 0.74), (0.55, 0.53, 0.5), (0.35, 0.36, 0.38)
    box(m, (8, 6.4, 6), wall, centre=(0, 3.2, 0), faces="+x-x+z-z")
    box(m, (8.1, 0.5, 6.1), base, centre=(0, 0.25, 0), faces="+x-x+y+z-z")
    box(m, (8.4, 0.3, 6.4), roof, Xf(at=(0, 6.55, 0)), bevel=0.05)
    box(m, (8.05, 0.12, 6.05), (0.75, 0.72, 0.64), Xf(at=(0, 3.3, 0)))   # the band between the storeys
    def window(x, y, z, facing):
        w, h = 1.4, 1.3
        if facing == "z":
            box(m, (w + 0.2, h + 0.2, 0.08), FRAME, Xf(at=(x, y, z + 0.02)))
            box(m, (w, h, 0.04), GLASS, Xf(at=(x, y, z + 0.08)))
            box(m, (0.06, h, 0.05), FRAME, Xf(at=(x, y, z + 0.1)))
        else:
            box(m, (0.08, h + 0.2, w + 0.2), FRAME, Xf(at=(x + 0.02 * facing, y, z)))
            box(m, (0.04, h, w), GLASS, Xf(at=(x + 0.08 * facing, y, z)))
    for x in (-2.8, -1.1, 1.1, 2.8):
        window(x, 4.8, 3.0, "z")
        window(x, 4.8, -3.08, "z")
        if abs(x) > 2:
            window(x, 1.9, 3.0, "z")
    for z in (-1.5, 1.5):
        for side, sx in ((1, 4.0), (-1, -4.0)):
            window(sx, 1.9, z, side)
            window(sx, 4.8, z, side)
    # The door with its canopy, and the sign over it.
    box(m, (1.6, 2.5, 0.1), FRAME, Xf(at=(0, 1.25 + 0.5, 3.02)))
    box(m, (1.3, 2.3, 0.08), DOOR, Xf(at=(0, 1.15 + 0.5, 3.08)))
    box(m, (0.07, 0.07, 0.1), (0.8, 0.8, 0.8), Xf(at=(0.45, 1.6, 3.15)))
    box(m, (2.4, 0.12, 1.2), roof, Xf(at=(0, 3.0, 3.6)), bevel=0.03)
    for x in (-1.6, 1.6):
        box(m, (1.5, 0.5, 1.2), (0.45, 0.45, 0.44), Xf(at=(x, 0.25, 3.7)))   # steps and planters
        frustum(m, 0.3, 0.1, 0.6, (0.25, 0.45, 0.2), Xf(at=(x, 0.5, 3.7)), segments=6)
    sign(m, "OFFICE", (0, 7.35, 2.9), (4.4, 1.1), (0.1, 0.22, 0.45))
    box(m, (0.1, 0.6, 0.1), (0.3, 0.3, 0.3), Xf(at=(-1.8, 6.8, 2.8)))
    box(m, (0.1, 0.6, 0.1), (0.3, 0.3, 0.3), Xf(at=(1.8, 6.8, 2.8)))
    return m


def lookout():
    """A wooden tower: four legs, a platform at 4 m with a rail, a ladder on its front (+Z)
    and a thatch of a roof."""
    m = Mesh("lookout")
    m.material("wood", texture=__import__("kit.paths", fromlist=["read"]).read("textures/wood.png"), tile=2.0)
    post, plank, thatch = (1, 1, 1), (1, 1, 1), (0.72, 0.6, 0.32)
    for x in (-1.3, 1.3):
        for z in (-1.3, 1.3):
            box(m, (0.22, 6.6, 0.22), post, Xf(at=(x, 3.3, z)), mat="wood")
    for y in (1.5, 3.0):   # cross braces
        for z in (-1.3, 1.3):
            box(m, (2.6, 0.14, 0.1), post, Xf(at=(0, y, z)), mat="wood")
        for x in (-1.3, 1.3):
            box(m, (0.1, 0.14, 2.6), post, Xf(at=(x, y, 0)), mat="wood")
    box(m, (3.2, 0.16, 3.2), plank, Xf(at=(0, 4.0, 0)), mat="wood")
    for side in (-1, 1):
        box(m, (3.2, 0.1, 0.08), post, Xf(at=(0, 5.0, side * 1.55)), mat="wood")
        box(m, (0.08, 0.1, 3.2), post, Xf(at=(side * 1.55, 5.0, 0)), mat="wood")
    for x in (-0.35, 0.35):   # the ladder on the front
        box(m, (0.08, 4.2, 0.08), post, Xf(at=(x, 2.0, 1.75), rot=(-8, 0, 0)), mat="wood")
    for k in range(9):
        box(m, (0.7, 0.06, 0.06), post, Xf(at=(0, 0.3 + k * 0.45, 1.75 - (0.3 + k * 0.45 - 2.0) * 0.14)), mat="wood")
    frustum(m, 2.6, 0.0, 1.4, thatch, Xf(at=(0, 6.6, 0)), segments=8, caps=True, cap_color=(0.5, 0.4, 0.2))
    return m


def generate():
    for make in (store, shelter, hut, office, lookout):
        glb.write(make())


if __name__ == "__main__":
    generate()
