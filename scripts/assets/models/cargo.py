# The loads of the yard (content/models/): 20-foot shipping containers in four colours and a
# plain one of few triangles for the far stacks (white, coloured by its renderer's tint), a
# wooden crate, a pallet, and the steel plates that go onto the hull.
from kit import glb, paths
from kit.mesh import Mesh, Xf, box

CONTAINER_COLOURS = {"red": (0.7, 0.16, 0.12), "blue": (0.14, 0.3, 0.6), "green": (0.16, 0.45, 0.3),
                     "orange": (0.9, 0.48, 0.1)}


def container(name, colour):
    """6.06 x 2.59 x 2.44 m, its length along Z, the doors at the back (-Z)."""
    m = Mesh(f"container_{name}")
    L, H, W = 6.06, 2.59, 2.44
    dark = tuple(c * 0.7 for c in colour)
    box(m, (W, H, L), colour, centre=(0, H / 2, 0), bevel=0.04)
    # The ribs and bars have no faces inside the box or against the door: nobody sees those,
    # and each costs the renderer its triangles all the same.
    ribs = 14
    for k in range(ribs):   # corrugation of the side walls
        z = -L / 2 + 0.35 + k * (L - 0.7) / (ribs - 1)
        for side, outer in ((-1, "-x"), (1, "+x")):
            box(m, (0.05, H - 0.3, 0.16), dark, Xf(at=(side * (W / 2 + 0.02), H / 2, z)), faces=outer + "+y-y+z-z")
    for x in (-0.6, 0.6):   # door bars
        for bar in (-0.15, 0.15):
            box(m, (0.05, H - 0.2, 0.05), (0.6, 0.6, 0.6), Xf(at=(x + bar, H / 2, -L / 2 - 0.04)), faces="+x-x+y-y-z")
    box(m, (0.03, H - 0.15, 0.03), dark, Xf(at=(0, H / 2, -L / 2 - 0.03)), faces="+x-x+y-y-z")
    for x in (-W / 2 + 0.1, W / 2 - 0.1):   # corner castings, whole: they show through the bevel
        for y in (0.1, H - 0.1):
            for z in (-L / 2 + 0.1, L / 2 - 0.1):
                box(m, (0.22, 0.2, 0.22), (0.3, 0.3, 0.3), Xf(at=(x, y, z)))
    return m


def container_shadow(name):
    """What the light sees of a container: its box out to the corrugation, in 12 triangles in
    place of 536. The ribs stand out 4.5 cm, under a third of a shadow-map texel."""
    m = Mesh(f"container_{name} shadow")
    L, H, W = 6.06, 2.59, 2.44
    box(m, (W + 0.09, H, L + 0.1), (1, 1, 1), centre=(0, H / 2, 0))
    return m


def container_plain():
    """The container's shape in a tenth of its triangles: the box, its top and bottom rails
    and the door line, in white and greys so a tint gives any colour."""
    m = Mesh("container_plain")
    L, H, W = 6.06, 2.59, 2.44
    box(m, (W, H, L), (1, 1, 1), centre=(0, H / 2, 0))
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


def generate():
    for name, colour in CONTAINER_COLOURS.items():
        glb.write(container(name, colour), shadow=container_shadow(name))
    for make in (container_plain, crate, pallet, plate):
        glb.write(make())


if __name__ == "__main__":
    generate()
