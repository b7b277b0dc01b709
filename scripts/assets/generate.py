# Regenerates every generated file under content/ (or SHIPYARD_CONTENT): textures first,
# since models embed them. `make assets` runs this; the result is the same byte for byte.
# Usage: python3 scripts/assets/generate.py [--jobs N] [FAMILY...]   (e.g. sounds.machines)
import argparse, importlib, multiprocessing, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

FAMILIES = ["textures.surfaces", "sprites.skin", "sprites.icons",
            "sounds.interface", "sounds.steps", "sounds.machines", "sounds.combat", "sounds.animals",
            "sounds.ambience", "music.menu", "music.level",
            "models.harbour", "models.buildings", "models.cargo", "models.ship", "models.crane", "models.truck",
            "models.people", "models.savannah", "models.rifle"]


def run(name):
    importlib.import_module(name).generate()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("families", nargs="*")
    args = ap.parse_args()
    for name in args.families:
        if name not in FAMILIES:
            sys.exit(f"generate.py: no family {name}; the families are: {', '.join(FAMILIES)}")
    names = args.families or FAMILIES
    # The textures come first: models embed them. The rest are independent of each other.
    first = [n for n in names if n.startswith("textures.")]
    rest = [n for n in names if n not in first]
    for n in first:
        run(n)
    with multiprocessing.get_context("fork").Pool(max(1, args.jobs)) as pool:
        pool.map(run, rest, chunksize=1)


if __name__ == "__main__":
    main()
