# The loads of the yard (content/models/): 20-foot shipping containers in four colours and a
# plain one of few triangles for the far stacks (white, coloured by its renderer's tint), a
# wooden crate, a pallet, and the steel plates that go onto the hull.
from kit import glb, paths
from kit.mesh import Mesh, Xf, box, srgb_to_linear

CONTAINER_COLOURS = {"red": (0.7, 0.16, 0.12), "blue": (0.14, 0.3, 0.6), "green": (0.16, 0.45, 0.3),
                     "orange": (0.9, 0.48, 0.1)}


RIBS, RIB_SIZE = 14, (0.05, 2.59 - 0.3, 0.16)   # the side walls' corrugation
DOOR_BAR = (0.05, 2.59 - 0.2, 0.05)
GREY_BAR, CASTING = (0.6, 0.6, 0.6), (0.3, 0.3, 0.3)


def container(name, colour, detail=0):
    """6.06 x 2.59 x 2.44 m, its length along Z, the doors at the back (-Z). `detail` 1 is what
    is seen of it from 30 m on: the ribs, bars and castings as their outer faces only (their
    sides are a pixel or less there; the bevel stays, as the light catches its top edge); 2,
    from 150 m, where a rib is under a pixel, its plain box, each face in its mean colour."""
    m = Mesh(f"container_{name}" + (f" detail {detail}" if detail else ""))
    L, H, W = 6.06, 2.59, 2.44
    dark = tuple(c * 0.7 for c in colour)
    if detail == 2:
        ribbed = RIBS * RIB_SIZE[1] * RIB_SIZE[2] / (L * H)
        bars = (4 * DOOR_BAR[0] * DOOR_BAR[1], 0.03 * (H - 0.15))
        door = (bars[0] + bars[1]) / (W * H)
        door_mean = _mean(((colour, 1 - door), (GREY_BAR, bars[0] / (W * H)), (dark, bars[1] / (W * H))))
        box(m, (W, H, L), colour, centre=(0, H / 2, 0), faces="+y-y+z")
        box(m, (W, H, L), _mean(((colour, 1 - ribbed), (dark, ribbed))), centre=(0, H / 2, 0), faces="+x-x")
        box(m, (W, H, L), door_mean, centre=(0, H / 2, 0), faces="-z")
        return m
    box(m, (W, H, L), colour, centre=(0, H / 2, 0), bevel=0.04)
    # The ribs and bars have no faces inside the box or against the door: nobody sees those,
    # and each costs the renderer its triangles all the same.
    for k in range(RIBS):
        z = -L / 2 + 0.35 + k * (L - 0.7) / (RIBS - 1)
        for side, outer in ((-1, "-x"), (1, "+x")):
            box(m, RIB_SIZE, dark, Xf(at=(side * (W / 2 + 0.02), H / 2, z)), faces=outer + ("+y-y+z-z" if detail == 0 else ""))
    for x in (-0.6, 0.6):   # door bars
        for bar in (-0.15, 0.15):
            box(m, DOOR_BAR, GREY_BAR, Xf(at=(x + bar, H / 2, -L / 2 - 0.04)), faces="-z" + ("+x-x+y-y" if detail == 0 else ""))
    box(m, (0.03, H - 0.15, 0.03), dark, Xf(at=(0, H / 2, -L / 2 - 0.03)), faces="-z" + ("+x-x+y-y" if detail == 0 else ""))
    # Corner castings: their outer faces cover the bevelled corner; the other three lie inside.
    for sx, x in ((-1, -W / 2 + 0.1), (1, W / 2 - 0.1)):
        for sy, y in ((-1, 0.1), (1, H - 0.1)):
            for sz, z in ((-1, -L / 2 + 0.1), (1, L / 2 - 0.1)):
                outer = "".join(("+" if s > 0 else "-") + a for s, a in ((sx, "x"), (sy, "y"), (sz, "z")))
                box(m, (0.22, 0.2, 0.22), CASTING, Xf(at=(x, y, z)), faces=outer)
    return m


def _mean(shares):
    """The colour a patch of (sRGB colour, share of the area) pieces averages to in light."""
    total = sum(share for _, share in shares)
    lin = [sum(srgb_to_linear(c[i]) * share for c, share in shares) / total for i in range(3)]
    return tuple(12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055 for v in lin)


def container_shadow(name):
    """What the light sees of a container: its box out to the corrugation, in 12 triangles in
    place of 536. The ribs stand out 4.5 cm, under a third of a shadow-map texel."""
    m = Mesh(f"container_{name} shadow")
    L, H, W = 6.06, 2.59, 2.44
    box(m, (W + 0.09, H, L + 0.1), (1, 1, 1), centre=(0, H / 2, 0))
    return m


def container_plain(detail=0):
    """The container's shape in a tenth of its triangles: the box, its top and bottom rails
    and the door line, in white and greys so a tint gives any colour. `detail` 1, from 150 m,
    where the rails are under a pixel: the box alone."""
    m = Mesh("container_plain" + (" detail 1" if detail else ""))
    L, H, W = 6.06, 2.59, 2.44
    box(m, (W, H, L), (1, 1, 1), centre=(0, H / 2, 0))
    if detail:
        return m
    for x in (-1, 1):
        for y in (0.08, H - 0.08):
            box(m, (0.06, 0.16, L + 0.02), (0.62, 0.62, 0.62), Xf(at=(x * (W / 2 + 0.01), y, 0)), faces="+x-x+y-y")
    box(m, (0.04, H - 0.15, 0.03), (0.55, 0.55, 0.55), Xf(at=(0, H / 2, -L / 2 - 0.02)), faces="-z+x-x")
    return m


def crate():
    """A 1 m wooden crate, planked, its battens darker."""
    m = Mesh("crate")
    m.material("wood", texture=paths.read("textures/wood.png"), tile=1.0)
    box(m, (0.96, 0.96, 0.96), (1, 1, 1), centre=(0, 0.5, 0), mat="wood")
    batten = (0.72, 0.6, 0.45)
    for axis in range(3):
        for a in (-1, 1):
            for b in (-1, 1):
                size = [0.1, 0.1, 0.1]
                size[axis] = 1.0
                at = [a * 0.46, 0.5 + b * 0.46, 0]
                if axis == 1:
                    at = [a * 0.46, 0.5, b * 0.46]
                elif axis == 0:
                    at = [0, 0.5 + a * 0.46, b * 0.46]
                else:
                    at = [a * 0.46, 0.5 + b * 0.46, 0]
                box(m, tuple(size), batten, Xf(at=tuple(at)), mat="wood")
    for z in (-1, 1):   # the diagonal brace on front and back
        box(m, (1.2, 0.1, 0.04), batten, Xf(at=(0, 0.5, z * 0.5), rot=(0, 0, 45)), mat="wood")
    return m


def pallet():
    """1.9 x 1.3 m, 0.2 m high, boards along X."""
    m = Mesh("pallet")
    m.material("wood", texture=paths.read("textures/wood.png"), tile=1.5)
    for z in (-0.55, 0, 0.55):
        box(m, (1.9, 0.08, 0.18), (1, 1, 1), Xf(at=(0, 0.04, z)), mat="wood")
    for x in (-0.8, 0, 0.8):
        box(m, (0.15, 0.06, 1.3), (0.85, 0.85, 0.85), Xf(at=(x, 0.11, 0)), mat="wood")
    for k in range(7):
        box(m, (1.9, 0.03, 0.15), (1, 1, 1), Xf(at=(0, 0.17, -0.6 + k * 0.2)), mat="wood")
    return m


def plate():
    """A 1.8 x 1.2 m deck plate of rusty steel, 0.1 m thick, centred."""
    m = Mesh("plate")
    m.material("rust", metallic=0.4, roughness=0.7, texture=paths.read("textures/rust.png"), tile=1.5)
    box(m, (1.8, 0.1, 1.2), (1, 1, 1), bevel=0.015, mat="rust")
    for x in (-0.6, 0.6):   # lifting lugs
        box(m, (0.08, 0.08, 0.2), (0.4, 0.4, 0.42), Xf(at=(x, 0.09, 0)))
    return m


# The share of the screen's height a container's bounds cover at 30 and 150 m with a 60 degree
# view: where detail 1 and 2 take over.
CONTAINER_DETAILS = (0.2, 0.04)


def generate():
    for name, colour in CONTAINER_COLOURS.items():
        glb.write(container(name, colour), shadow=container_shadow(name),
                  details=[(container(name, colour, k + 1), size) for k, size in enumerate(CONTAINER_DETAILS)])
    glb.write(container_plain(), details=[(container_plain(1), CONTAINER_DETAILS[1])])
    for make in (crate, pallet, plate):
        glb.write(make())


if __name__ == "__main__":
    generate()
