# The yard's people (content/models/): a crew figure in a hard hat and high-visibility vest,
# in three colourings: the worker, the foreman and the player. 1.8 m tall, standing on its
# origin, facing +Z, arms slightly out.
from kit import glb
from kit.mesh import Mesh, Xf, ball, box, frustum

SKIN = (0.86, 0.66, 0.5)
LOOKS = {"crew_worker": {"hat": (0.98, 0.8, 0.1), "vest": (1.0, 0.5, 0.1), "shirt": (0.2, 0.3, 0.55),
                         "legs": (0.2, 0.22, 0.3)},
         "crew_foreman": {"hat": (0.95, 0.95, 0.95), "vest": (0.85, 0.95, 0.15), "shirt": (0.85, 0.85, 0.82),
                          "legs": (0.25, 0.25, 0.28)},
         "crew_player": {"hat": (0.9, 0.2, 0.15), "vest": (0.98, 0.6, 0.1), "shirt": (0.15, 0.45, 0.7),
                         "legs": (0.18, 0.2, 0.25)}}


def figure(name, look):
    m = Mesh(name)
    boots = (0.18, 0.12, 0.08)
    for side in (-1, 1):
        box(m, (0.2, 0.12, 0.32), boots, Xf(at=(side * 0.12, 0.06, 0.04)), bevel=0.03)
        box(m, (0.18, 0.8, 0.2), look["legs"], Xf(at=(side * 0.12, 0.52, 0)), bevel=0.03)
        # Arms hang a little out from the body; hands at the ends.
        box(m, (0.14, 0.62, 0.16), look["shirt"], Xf(at=(side * 0.34, 1.18, 0), rot=(0, 0, side * 8)), bevel=0.03)
        box(m, (0.11, 0.12, 0.12), SKIN, Xf(at=(side * 0.38, 0.82, 0)), bevel=0.02)
    box(m, (0.5, 0.6, 0.28), look["shirt"], Xf(at=(0, 1.2, 0)), bevel=0.05)
    box(m, (0.52, 0.45, 0.3), look["vest"], Xf(at=(0, 1.2, 0)), bevel=0.05)
    for y in (1.08, 1.26):   # reflective bands of the vest
        box(m, (0.53, 0.04, 0.31), (0.9, 0.9, 0.85), Xf(at=(0, y, 0)))
    frustum(m, 0.07, 0.07, 0.08, SKIN, Xf(at=(0, 1.5, 0)), segments=6)
    ball(m, 0.14, SKIN, Xf(at=(0, 1.64, 0.01), size=(1, 1.1, 1)), rings=4, segments=8)
    frustum(m, 0.17, 0.13, 0.12, look["hat"], Xf(at=(0, 1.7, 0)), segments=10)
    frustum(m, 0.21, 0.21, 0.02, look["hat"], Xf(at=(0, 1.7, 0.02)), segments=10)
    return m


def generate():
    for name, look in LOOKS.items():
        glb.write(figure(name, look))


if __name__ == "__main__":
    generate()
