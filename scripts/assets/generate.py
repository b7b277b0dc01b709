# Regenerates every generated file under content/ (or SHIPYARD_CONTENT) in three stages: the
# textures, which models embed; then every other family side by side; then the level
# pictures, drawn from the models. `make assets` runs this; the result is the same byte for
# byte.
# Usage: python3 scripts/assets/generate.py [--jobs N] [FAMILY...]   (e.g. sounds.machines)
import argparse, importlib, multiprocessing, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

STAGES = [["textures.surfaces"],
          ["sprites.skin", "sprites.icons",
           "sounds.interface", "sounds.steps", "sounds.machines", "sounds.combat", "sounds.animals",
           "sounds.ambience", "music.menu", "music.level",
           "models.harbour", "models.buildings", "models.cargo", "models.ship", "models.crane", "models.truck",
           "models.people", "models.savannah", "models.rifle"],
          ["sprites.levels"]]
FAMILIES = [f for stage in STAGES for f in stage]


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
    with multiprocessing.get_context("fork").Pool(max(1, args.jobs)) as pool:
        for stage in STAGES:
            pool.map(run, [n for n in stage if n in names], chunksize=1)


if __name__ == "__main__":
    main()
