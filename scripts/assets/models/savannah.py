# The savannah of the rifle level (content/models/): a lion, rocks, an acacia tree, a bush
# and the dry ground. The lion faces +Z and stands on its origin.
import random

from kit import glb, paths
from kit.mesh import Mesh, Xf, ball, box, frustum

TAWNY, MANE, DARK = (0.8, 0.6, 0.3), (0.5, 0.3, 0.12), (0.2, 0.12, 0.08)


def lion():
    m = Mesh("lion")
    ball(m, 0.5, TAWNY, Xf(at=(0, 0.95, -0.1), size=(0.8, 0.75, 1.8)), rings=5, segments=8)   # body
    for x in (-0.2, 0.2):
        for z, lean in ((0.55, 0), (-0.75, 0)):
            box(m, (0.16, 0.75, 0.2), TAWNY, Xf(at=(x, 0.42, z), rot=(lean, 0, 0)), bevel=0.04)
            box(m, (0.18, 0.08, 0.26), (0.7, 0.52, 0.28), Xf(at=(x, 0.04, z + 0.04)), bevel=0.02)
    ball(m, 0.42, MANE, Xf(at=(0, 1.25, 0.75), size=(1.0, 1.05, 0.8)), rings=4, segments=9,
         jitter=lambda r, s: 1.0 + 0.12 * ((r * 7 + s * 3) % 3 - 1))
    ball(m, 0.26, TAWNY, Xf(at=(0, 1.25, 1.0), size=(0.95, 1, 1.1)), rings=4, segments=8)   # face
    box(m, (0.2, 0.14, 0.2), (0.75, 0.56, 0.3), Xf(at=(0, 1.15, 1.25)), bevel=0.04)   # muzzle
    box(m, (0.08, 0.05, 0.04), DARK, Xf(at=(0, 1.22, 1.36)))   # nose
    for x in (-0.1, 0.1):
        box(m, (0.05, 0.04, 0.03), DARK, Xf(at=(x, 1.33, 1.24)))   # eyes
        box(m, (0.1, 0.1, 0.05), MANE, Xf(at=(x * 2, 1.5, 0.95)), bevel=0.02)   # ears
    # The tail curves down and ends in its dark tuft.
    box(m, (0.07, 0.07, 0.7), TAWNY, Xf(at=(0, 0.9, -1.2), rot=(-35, 0, 0)))
    box(m, (0.07, 0.07, 0.45), TAWNY, Xf(at=(0, 0.6, -1.55), rot=(-65, 0, 0)))
    ball(m, 0.09, MANE, Xf(at=(0, 0.42, -1.65)), rings=3, segments=6)
    return m


def rock(name, seed, size):
    m = Mesh(name)
    rnd = random.Random(seed)
    bumps = {}
    jitter = lambda r, s: bumps.setdefault((r, s), rnd.uniform(0.75, 1.2))
    ball(m, 1.0, (0.55, 0.5, 0.45), Xf(at=(0, 0.35 * size[1], 0), size=size), rings=5, segments=9, jitter=jitter)
    return m


def acacia():
    """A flat-topped tree 6 m tall: a leaning trunk forking into two, under a wide crown."""
    m = Mesh("acacia")
    bark, leaves, shade = (0.38, 0.28, 0.2), (0.38, 0.48, 0.2), (0.3, 0.4, 0.16)
    frustum(m, 0.28, 0.2, 3.0, bark, segments=7, caps=False)
    for side in (-1, 1):
        frustum(m, 0.16, 0.1, 2.4, bark, Xf(at=(0, 2.9, 0), rot=(0, 0, side * 35)), segments=6, caps=False)
    rnd = random.Random(81)
    for x, z, r in ((0, 0, 3.2), (-1.8, 0.6, 2.2), (1.9, -0.4, 2.3), (0.3, 1.7, 2.0), (-0.2, -1.7, 2.1)):
        y = 5.1 + rnd.uniform(-0.15, 0.2)
        ball(m, r, leaves if r > 2.1 else shade, Xf(at=(x, y, z), size=(1, 0.22, 1)), rings=3, segments=10,
             jitter=lambda i, j: 1.0 + 0.08 * ((i * 5 + j * 3) % 3 - 1))
    return m


def bush(detail=0):
    """Three leafy lumps. `detail` 1, from 40 m, has five sides to a lump in place of seven
    (fewer rings than three make a lump a pointed diamond, which shows even far off)."""
    m = Mesh("bush" + (" detail 1" if detail else ""))
    rings, segments = 3, 5 if detail else 7
    for k, (x, z, r) in enumerate(((0, 0, 0.8), (0.6, 0.3, 0.55), (-0.5, -0.2, 0.6))):
        ball(m, r, (0.45, 0.5, 0.22) if k else (0.4, 0.45, 0.2), Xf(at=(x, r * 0.6, z), size=(1, 0.75, 1)), rings=rings,
             segments=segments)
    return m


# The share of the screen's height a bush's bounds cover at 40 m with a 60 degree view.
BUSH_DETAIL = 0.065


def flat_ground(name, texture, tile):
    """200 m square, its top at y 0, textured every `tile` metres."""
    m = Mesh(name)
    m.material(texture, texture=paths.read(f"textures/{texture}.png"), tile=tile)
    s = 100
    m.face([(-s, 0, -s), (-s, 0, s), (s, 0, s), (s, 0, -s)], (1, 1, 1), mat=texture)
    return m


def generate():
    glb.write(lion())
    glb.write(rock("rock_large", 91, (2.2, 1.6, 1.8)))
    glb.write(rock("rock_small", 92, (0.9, 0.7, 0.8)))
    glb.write(acacia())
    glb.write(bush(), details=[(bush(1), BUSH_DETAIL)])
    glb.write(flat_ground("savannah_ground", "grass", 6.0))   # dry grass
    glb.write(flat_ground("yard_ground", "asphalt", 5.0))     # the yard behind the quays


if __name__ == "__main__":
    generate()
