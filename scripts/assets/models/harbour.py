# The harbour (content/models/): the water plane, a quay of concrete with its edge line and
# bollards, and the painted marks on the quay that show where loads go.
from kit import glb, paths
from kit.mesh import Mesh, Xf, box, frustum

YELLOW, WHITE, BOLLARD = (0.95, 0.78, 0.1), (0.93, 0.93, 0.9), (0.2, 0.22, 0.24)


def water():
    """200 m square, its top at y 0, textured every 8 m."""
    m = Mesh("water")
    m.material("water", metallic=0.0, roughness=0.15, texture=paths.read("textures/water.png"), tile=8.0)
    s = 100
    m.face([(-s, 0, -s), (-s, 0, s), (s, 0, s), (s, 0, -s)], (1, 1, 1), mat="water")
    return m


def quay(detail=0):
    """A 20 m length of quay, 10 m deep, its top at y 0 and its sea edge along +Z; the sides
    run 3 m down into the water. `detail` 1, from 40 m, where a bollard is a few pixels across:
    bollards of six sides in place of ten and plain fenders."""
    m = Mesh("quay" + (" detail 1" if detail else ""))
    m.material("concrete", texture=paths.read("textures/concrete.png"), tile=4.0)
    box(m, (20, 3, 10), (1, 1, 1), centre=(0, -1.5, 0), mat="concrete", faces="+x-x+y+z-z")
    # The capping beam along the edge and its yellow safety line.
    box(m, (20, 0.25, 0.6), (0.7, 0.7, 0.68), Xf(at=(0, 0.0, 4.7)), bevel=0.05, faces="+x-x+y+z-z", centre=(0, 0.125, 0))
    box(m, (20, 0.01, 0.15), YELLOW, Xf(at=(0, 0.255, 4.7)), faces="+y")
    sides = 6 if detail else 10
    for x in (-7.5, 0, 7.5):
        # The post stands on the beam and under its head: no caps.
        frustum(m, 0.22, 0.18, 0.55, BOLLARD, Xf(at=(x, 0.25, 4.7)), segments=sides, caps=False)
        frustum(m, 0.3, 0.3, 0.08, BOLLARD, Xf(at=(x, 0.8, 4.7)), segments=sides)
    # Rubber fenders on the sea face (their back against it).
    for x in (-5, 5):
        box(m, (1.2, 1.6, 0.3), (0.1, 0.1, 0.1), Xf(at=(x, -1.2, 5.1)), bevel=0 if detail else 0.08,
            faces="+x-x+y-y+z")
    return m


# The share of the screen's height a quay's bounds cover at 40 m with a 60 degree view.
QUAY_DETAIL = 0.49


def dock_marker():
    """A 4 m square bay painted on the ground: a yellow frame with white hatching and arrows
    towards +Z (where the load goes in)."""
    m = Mesh("dock_marker")
    y, t = 0.01, 0.2
    for x, z, w, d in ((0, 1.9, 4, t), (0, -1.9, 4, t), (1.9, 0, t, 4), (-1.9, 0, t, 4)):
        box(m, (w, 0.01, d), YELLOW, Xf(at=(x, y, z)), faces="+y")
    half = 1.65
    for k in range(-2, 3):   # hatching at 45 degrees, each stripe reaching the frame
        c = k * 1.0
        box(m, (0.16, 0.01, 1.414 * (2 * half - abs(c))), WHITE, Xf(at=(c / 2, y, -c / 2), rot=(0, 45, 0)),
            faces="+y")
    return m


def generate():
    glb.write(quay(), details=[(quay(1), QUAY_DETAIL)])
    for make in (water, dock_marker):
        glb.write(make())


if __name__ == "__main__":
    generate()
