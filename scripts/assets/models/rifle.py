# The rifle of the savannah level (content/models/rifle.glb): a wooden stock, a steel barrel
# and action, a telescopic sight and the sling. 1.15 m long, the muzzle towards +Z, the
# origin at the grip so a hand holds it there. And the wooden rack it waits in
# (content/models/rifle_rack.glb).
from kit import glb, paths
from kit.mesh import Mesh, Xf, box, frustum

STEEL, DARK = (0.32, 0.33, 0.35), (0.12, 0.12, 0.13)


def rifle():
    m = Mesh("rifle")
    m.material("wood", texture=paths.read("textures/wood.png"), tile=0.5, roughness=0.6)
    m.material("steel", metallic=0.7, roughness=0.35)
    box(m, (0.05, 0.14, 0.36), (1, 1, 1), Xf(at=(0, -0.04, -0.28), rot=(-6, 0, 0)), bevel=0.01, mat="wood")   # butt
    box(m, (0.045, 0.08, 0.5), (1, 1, 1), Xf(at=(0, 0.0, 0.15)), bevel=0.01, mat="wood")   # fore-end
    box(m, (0.04, 0.1, 0.06), (1, 1, 1), Xf(at=(0, -0.06, -0.02), rot=(20, 0, 0)), mat="wood")   # grip
    box(m, (0.04, 0.05, 0.22), STEEL, Xf(at=(0, 0.05, 0.02)), mat="steel")   # action
    frustum(m, 0.012, 0.01, 0.62, STEEL, Xf(at=(0, 0.05, 0.12), rot=(90, 0, 0)), segments=8, mat="steel")   # barrel
    frustum(m, 0.02, 0.02, 0.3, DARK, Xf(at=(0, 0.11, -0.08), rot=(90, 0, 0)), segments=10, mat="steel")   # sight
    for z, r in ((-0.08, 0.026), (0.2, 0.03)):
        frustum(m, r, r, 0.05, DARK, Xf(at=(0, 0.11, z), rot=(90, 0, 0)), segments=10, mat="steel")
    for z in (-0.02, 0.1):
        box(m, (0.015, 0.03, 0.02), DARK, Xf(at=(0, 0.085, z)))
    box(m, (0.012, 0.02, 0.05), DARK, Xf(at=(0.02, 0.02, 0.02)))   # bolt handle
    box(m, (0.006, 0.04, 0.04), DARK, Xf(at=(0, -0.03, 0.03)))   # trigger guard
    return m


def rack():
    """A 1.4 m wide stand of planks, 1.2 m tall, its front (+Z) with a notched bar the rifle
    leans in and a trough at the foot for the butt; floor at y 0."""
    m = Mesh("rifle_rack")
    m.material("wood", texture=paths.read("textures/wood.png"), tile=0.8, roughness=0.7)
    for x in (-0.65, 0.65):
        box(m, (0.1, 1.2, 0.1), (1, 1, 1), Xf(at=(x, 0.6, 0)), mat="wood")
        box(m, (0.12, 0.08, 0.6), (1, 1, 1), Xf(at=(x, 0.04, 0.1)), mat="wood")   # feet
    box(m, (1.4, 0.1, 0.08), (1, 1, 1), Xf(at=(0, 1.05, 0.05)), mat="wood")     # the notched bar
    for k in range(5):
        box(m, (0.03, 0.06, 0.1), DARK, Xf(at=(-0.4 + k * 0.2, 1.12, 0.06)))
    box(m, (1.4, 0.12, 0.3), (1, 1, 1), Xf(at=(0, 0.1, 0.25)), mat="wood")     # the trough
    box(m, (1.3, 0.05, 0.22), (0.3, 0.22, 0.15), Xf(at=(0, 0.17, 0.25)))
    return m


def generate():
    glb.write(rifle())
    glb.write(rack())


if __name__ == "__main__":
    generate()
