# The yard's flatbed truck (content/models/): the body (cab, bed, chassis, lights) and one
# wheel, placed four times by the scene so the wheels can turn. The front faces +Z; the
# body's origin is on the ground under its middle; the wheel's axle runs along X through its
# origin, 0.5 m in radius.
from kit import glb
from kit.mesh import Mesh, Xf, box, frustum

RED, DARK, GLASS, CHROME, BED = (0.78, 0.14, 0.1), (0.16, 0.16, 0.17), (0.3, 0.45, 0.58), (0.8, 0.8, 0.82), \
    (0.35, 0.33, 0.3)
WHEELS = [(-1.3, 1.6), (1.3, 1.6), (-1.3, -1.8), (1.3, -1.8)]   # where the scene puts them, x and z


def body():
    m = Mesh("truck_body")
    m.material("paint_gloss", metallic=0.1, roughness=0.35)
    box(m, (1.6, 0.35, 6.2), DARK, Xf(at=(0, 0.7, -0.1)))   # chassis
    # The cab: a rounded box with a glazed front and sides.
    box(m, (2.4, 1.7, 1.7), RED, Xf(at=(0, 1.75, 1.65)), bevel=0.12, mat="paint_gloss")
    box(m, (2.3, 0.75, 0.05), GLASS, Xf(at=(0, 2.15, 2.51)))
    for side in (-1, 1):
        box(m, (0.05, 0.6, 1.1), GLASS, Xf(at=(side * 1.21, 2.15, 1.7)))
        box(m, (0.08, 0.3, 0.15), DARK, Xf(at=(side * 1.32, 2.0, 2.35)))   # mirrors
        box(m, (0.45, 0.22, 0.06), (1.0, 0.95, 0.75), Xf(at=(side * 0.8, 1.15, 2.52)))   # headlights
        box(m, (0.35, 0.15, 0.06), (0.8, 0.1, 0.1), Xf(at=(side * 0.9, 0.95, -3.52)))   # tail lights
        box(m, (0.55, 0.06, 1.2), DARK, Xf(at=(side * 1.3, 1.05, 1.6)))   # wheel arch over the front wheels
    box(m, (2.3, 0.3, 0.12), CHROME, Xf(at=(0, 0.85, 2.55)), bevel=0.03)   # bumper
    box(m, (1.3, 0.4, 0.06), DARK, Xf(at=(0, 1.45, 2.52)))   # grille
    box(m, (2.0, 0.12, 0.5), DARK, Xf(at=(0, 2.68, 1.4)))   # roof light bar
    box(m, (1.6, 0.08, 0.2), (1.0, 0.6, 0.1), Xf(at=(0, 2.78, 1.4)))
    # The flatbed with its low sides and the headboard.
    box(m, (2.4, 0.25, 3.6), BED, Xf(at=(0, 0.98, -1.4)), bevel=0.03)
    for side in (-1, 1):
        box(m, (0.08, 0.3, 3.6), RED, Xf(at=(side * 1.18, 1.25, -1.4)))
    box(m, (2.4, 1.1, 0.12), DARK, Xf(at=(0, 1.65, 0.35)))
    box(m, (0.2, 0.6, 0.2), DARK, Xf(at=(0.9, 2.8, 0.9)))   # exhaust stack
    frustum(m, 0.08, 0.08, 0.9, CHROME, Xf(at=(0.9, 2.9, 0.9)), segments=8)
    return m


def wheel():
    m = Mesh("truck_wheel")
    tyre, hub = (0.09, 0.09, 0.1), (0.7, 0.7, 0.72)
    frustum(m, 0.5, 0.5, 0.36, tyre, Xf(at=(-0.18, 0, 0), rot=(0, 0, -90)), segments=14)
    for side in (-1, 1):
        frustum(m, 0.28, 0.22, 0.04, hub, Xf(at=(side * 0.18, 0, 0), rot=(0, 0, -90 * side)), segments=10)
        frustum(m, 0.08, 0.08, 0.06, (0.3, 0.3, 0.3), Xf(at=(side * 0.2, 0, 0), rot=(0, 0, -90 * side)), segments=6)
    return m


def generate():
    glb.write(body())
    glb.write(wheel())


if __name__ == "__main__":
    generate()
