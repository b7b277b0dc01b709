# The ship being built (content/models/): an open hull on its keel blocks with the ribs
# showing where the plating stops, scaffolding along one side, and the block section that the
# crane lowers into place. The bow points along +Z.
import math

from kit import glb, paths
from kit.mesh import Mesh, Xf, beam, box, strip

HULL, RED, RIB, SCAFFOLD = (0.3, 0.36, 0.42), (0.62, 0.16, 0.12), (0.45, 0.45, 0.47), (0.85, 0.62, 0.15)
LENGTH, BEAM, DEPTH = 24.0, 7.0, 4.0


def section(z, plated_to=1.0):
    """Half-breadth and depth of the hull at z: full amidships, narrowing to the bow and
    rounding at the stern."""
    t = (z + LENGTH / 2) / LENGTH
    width = BEAM / 2 * (min(1.0, (1 - t) * 3.2) ** 0.7 if t > 0.7 else min(1.0, 0.75 + t * 1.4))
    return max(0.15, width)


def outline(z, steps=8):
    """Points of the hull's U section from the port deck edge round the keel to starboard."""
    w = section(z)
    pts = []
    for i in range(steps + 1):
        a = math.pi * i / steps
        pts.append((-w * math.cos(a), DEPTH + 0.6 - (DEPTH) * math.sin(a) ** 0.6, z))
    return pts


def hull():
    m = Mesh("ship_hull")
    m.material("steel", metallic=0.3, roughness=0.6, double_sided=True)
    m.material("rust", metallic=0.3, roughness=0.75, texture=paths.read("textures/rust.png"), tile=3.0,
               double_sided=True)
    zs = [-LENGTH / 2 + LENGTH * k / 16 for k in range(17)]
    # The plating reaches from the stern to a little past amidships; beyond it stand bare ribs.
    plated = [z for z in zs if z <= 3.0]
    sections = [outline(z) for z in plated]
    low = [s[:1] + s[1:-1] + s[-1:] for s in sections]
    strip(m, low, (1, 1, 1), mat="rust", flip=True)
    # The red antifouling below the waterline, as a strip over the lower plating.
    under = [[(x * 1.003, y, z) for x, y, z in s[2:-2]] for s in sections]
    strip(m, under, RED, mat="steel", flip=True)
    # Transom at the stern.
    st = outline(-LENGTH / 2)
    for a, b in zip(st, st[1:]):
        m.face([a, b, (0, DEPTH + 0.6, -LENGTH / 2)], HULL, mat="steel")
    for z in zs:
        if z < 2:
            continue
        pts = outline(z)
        for a, b in zip(pts, pts[1:]):
            beam(m, a, b, 0.18, RIB)
    for a, b in zip(zs, zs[1:]):   # keel and deck stringers along the ribs
        for idx in (0, len(outline(a)) // 2, -1):
            beam(m, outline(a)[idx], outline(b)[idx], 0.2, RIB if a > 2 else HULL)
    for z in (-9, -4, 1, 6):   # keel blocks
        box(m, (2.0, 0.7, 1.2), (0.55, 0.4, 0.25), Xf(at=(0, 0.35, z)))
    for k in range(6):   # scaffolding along the starboard side
        z = -10 + k * 3.5
        for h in (0, 1):
            beam(m, (BEAM / 2 + 0.8 + h * 0.9, 0, z), (BEAM / 2 + 0.8 + h * 0.9, 5.5, z), 0.08, SCAFFOLD)
        for y in (1.8, 3.6, 5.4):
            box(m, (1.0, 0.05, 3.5), (0.6, 0.45, 0.25), Xf(at=(BEAM / 2 + 1.25, y, z + 1.75)))
            beam(m, (BEAM / 2 + 0.8, y + 1, z), (BEAM / 2 + 0.8, y + 1, z + 3.5), 0.05, SCAFFOLD)
    return m


def block():
    """A 3 x 2 x 3 m double-bottom block of the hull with its lifting eyes on top."""
    m = Mesh("hull_block")
    m.material("rust", metallic=0.3, roughness=0.7, texture=paths.read("textures/rust.png"), tile=2.0)
    box(m, (3, 2, 3), (1, 1, 1), centre=(0, 0, 0), bevel=0.05, mat="rust")
    for x in (-1, 0, 1):   # frames standing out of the open top
        box(m, (0.08, 0.3, 2.8), RIB, Xf(at=(x, 1.15, 0)))
    for x in (-1.2, 1.2):
        for z in (-1.2, 1.2):
            box(m, (0.12, 0.3, 0.3), (0.2, 0.2, 0.2), Xf(at=(x, 1.15, z)))
    box(m, (3.02, 0.4, 3.02), RED, Xf(at=(0, -0.8, 0)))
    return m


def generate():
    glb.write(hull())
    glb.write(block())


if __name__ == "__main__":
    generate()
