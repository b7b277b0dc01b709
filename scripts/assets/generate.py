# Regenerates every generated file under content/ (or SHIPYARD_CONTENT): textures first,
# since models embed them. `make assets` runs this; the result is the same byte for byte.
# Usage: python3 scripts/assets/generate.py [FAMILY...]   (e.g. sounds.machines)
import importlib, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

FAMILIES = ["textures.surfaces", "sprites.skin", "sprites.icons",
            "sounds.interface", "sounds.steps", "sounds.machines", "sounds.combat", "sounds.animals",
            "sounds.ambience", "music.menu", "music.level",
            "models.harbour", "models.buildings", "models.cargo", "models.ship", "models.crane", "models.truck",
            "models.people", "models.savannah", "models.rifle"]


def main(names):
    for name in names or FAMILIES:
        if name not in FAMILIES:
            sys.exit(f"generate.py: no family {name}; the families are: {', '.join(FAMILIES)}")
        importlib.import_module(name).generate()


if __name__ == "__main__":
    main(sys.argv[1:])
