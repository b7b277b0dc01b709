# The ship-building gantry crane (content/models/), in the parts that move on their own: the
# frame (two legs on rail bogies), the bridge girder that travels along the rails, the trolley
# that runs along the bridge, and the hook block on the end of the rope. The bridge spans X
# from -15 to 15 at the frame's height of 10 m; each part's origin is where the scene's rig
# puts it: the frame's at the ground between its legs, the bridge's at its rails, the
# trolley's at its wheels, the hook's at the rope's end.
from kit import glb
from kit.mesh import Mesh, Xf, beam, box, frustum

YELLOW, DARK, CAB, GLASS, STEEL = (0.95, 0.72, 0.08), (0.22, 0.22, 0.24), (0.92, 0.92, 0.9), (0.3, 0.45, 0.6), \
    (0.55, 0.56, 0.58)
SPAN, HEIGHT = 15.0, 10.0


def frame():
    m = Mesh("crane_frame")
    m.material("steel", metallic=0.3, roughness=0.55)
    for x in (-SPAN, SPAN):
        for z in (-3, 3):   # each leg is an A of two posts onto a bogie
            beam(m, (x, 0.8, z), (x, HEIGHT, z * 0.3), 0.7, YELLOW, mat="steel")
        for y in (3.5, 6.5):
            beam(m, (x, y, -3 + (y - 0.8) / (HEIGHT - 0.8) * 2.1), (x, y, 3 - (y - 0.8) / (HEIGHT - 0.8) * 2.1),
                 0.35, YELLOW, mat="steel")
        box(m, (1.4, 0.8, 8.0), DARK, Xf(at=(x, 0.4, 0)), bevel=0.05, mat="steel")   # bogie
        for z in (-3, -1, 1, 3):
            frustum(m, 0.4, 0.4, 0.3, (0.15, 0.15, 0.15), Xf(at=(x - 0.85, 0.4, z), rot=(0, 0, -90)), segments=10)
        box(m, (1.2, 1.0, 1.8), YELLOW, Xf(at=(x, HEIGHT + 0.4, 0)), bevel=0.05, mat="steel")   # leg head
    # The machinery house and ladder on the west leg.
    box(m, (2.2, 2.0, 2.2), CAB, Xf(at=(-SPAN - 1.9, 2.0, 0)), bevel=0.05)
    for k in range(12):
        box(m, (0.05, 0.05, 0.5), STEEL, Xf(at=(-SPAN + 0.6, 1 + k * 0.7, 1.0)))
    return m


def rails():
    """The two rails the frame's bogies run on, 40 m long from z -8 to 32, on sleepers."""
    m = Mesh("crane_rails")
    for x in (-SPAN, SPAN):
        box(m, (0.3, 0.15, 40), (0.35, 0.33, 0.3), Xf(at=(x, 0.075, 12)), faces="+x-x+y+z-z")
        for k in range(41):
            box(m, (1.2, 0.06, 0.3), (0.4, 0.3, 0.2), Xf(at=(x, 0.03, -8 + k)), faces="+x-x+y+z-z")
    return m


def bridge():
    """A box girder with a lattice walkway, spanning the frame; its origin at the rails' height."""
    m = Mesh("crane_bridge")
    m.material("steel", metallic=0.3, roughness=0.55)
    L = 2 * SPAN + 1.2
    box(m, (L, 1.2, 0.9), YELLOW, Xf(at=(0, 0.9, -0.9)), bevel=0.06, mat="steel")
    box(m, (L, 1.2, 0.9), YELLOW, Xf(at=(0, 0.9, 0.9)), bevel=0.06, mat="steel")
    for k in range(31):   # cross ties between the two girders
        x = -SPAN + k
        box(m, (0.12, 0.15, 1.0), YELLOW, Xf(at=(x, 1.45, 0)), mat="steel")
    # Rails for the trolley on top of the girders, and the hand rail outside.
    for z in (-0.9, 0.9):
        box(m, (L, 0.1, 0.15), DARK, Xf(at=(0, 1.55, z)))
    for k in range(16):
        x = -SPAN + k * 2
        beam(m, (x, 1.5, 1.45), (x, 2.5, 1.45), 0.05, YELLOW)
    beam(m, (-SPAN, 2.5, 1.45), (SPAN, 2.5, 1.45), 0.06, YELLOW)
    return m


def trolley():
    """The trolley with its hoist drum and the driver's cab hanging below; the rope leaves
    from its origin."""
    m = Mesh("crane_trolley")
    m.material("steel", metallic=0.3, roughness=0.55)
    box(m, (2.4, 0.6, 2.6), YELLOW, Xf(at=(0, 1.85, 0)), bevel=0.05, mat="steel")
    frustum(m, 0.45, 0.45, 1.6, DARK, Xf(at=(-0.8, 2.6, 0), rot=(0, 0, -90)), segments=12)   # hoist drum
    box(m, (0.9, 0.8, 1.2), CAB, Xf(at=(0.6, 2.6, 0)), bevel=0.04)
    for x in (-0.9, 0.9):
        for z in (-0.9, 0.9):
            frustum(m, 0.22, 0.22, 0.2, (0.1, 0.1, 0.1), Xf(at=(x, 1.62, z - 0.1)), segments=10)
    # The cab below the girders, glazed on three sides, for the driver's view.
    box(m, (0.15, 1.1, 0.15), STEEL, Xf(at=(1.0, 1.0, 0)))
    box(m, (1.4, 1.4, 1.4), CAB, Xf(at=(1.0, -0.2, 0)), bevel=0.06)
    for z in (-0.71, 0.71):
        box(m, (1.1, 0.7, 0.02), GLASS, Xf(at=(1.0, -0.05, z)))
    box(m, (0.02, 0.7, 1.1), GLASS, Xf(at=(1.71, -0.05, 0)))
    return m


def hook():
    """The hook block: sheaves in a yellow-and-black cheek plate, and the hook below, its
    origin at the top where the rope ends."""
    m = Mesh("crane_hook")
    m.material("steel", metallic=0.5, roughness=0.45)
    box(m, (0.7, 0.8, 0.35), YELLOW, Xf(at=(0, -0.45, 0)), bevel=0.05, mat="steel")
    for k in range(3):
        box(m, (0.72, 0.08, 0.37), DARK, Xf(at=(0, -0.2 - k * 0.25, 0), rot=(0, 0, 30)))
    frustum(m, 0.08, 0.08, 0.3, STEEL, Xf(at=(0, -1.15, 0)), segments=8, mat="steel")
    # The hook's curve as a chain of short bars.
    import math
    pts = [(0.0, -1.15)]
    for k in range(8):
        a = math.radians(180 + k * 30)
        pts.append((0.22 + 0.22 * math.cos(a) * -1, -1.45 + 0.22 * math.sin(a)))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        beam(m, (x0 - 0.0, y0, 0), (x1, y1, 0), 0.1, STEEL, mat="steel")
    return m


def generate():
    for make in (rails, frame, bridge, trolley, hook):
        glb.write(make())


if __name__ == "__main__":
    generate()
