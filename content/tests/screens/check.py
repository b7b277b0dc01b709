#!/usr/bin/env python3
"""Every screen and level as a player sees it at 1280x720: each picture is there, at that
size, and not mostly one colour (a screen left blank, a level that is one grey plate); in
every level the trigger zones are not drawn (no mesh on a zone or under it)."""
import os, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
from pictures import commonest_share, read_png
from shots import take

shipyard = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def drawn_zones(dump):
    """Paths of trigger zones that are drawn: a zone object, or one under it, with a mesh."""
    objs = dump["objects"]
    zones = [o["path"] for o in objs if any(c["type"] == "OnTriggerAndCollision" for c in o["components"])]
    return sorted({z for z in zones for o in objs
                   if (o["path"] == z or o["path"].startswith(z + "/")) and
                   any(c["type"] in ("MeshRenderer", "MeshFilter") for c in o["components"])})


with tempfile.TemporaryDirectory(prefix="shipyard-shots-") as out:
    dumps = take(shipyard, out)
    check(len(dumps) == 21, f"a picture of every screen and level: {sorted(dumps)}")
    for name in sorted(dumps):
        path = os.path.join(out, name + ".png")
        if not check(os.path.exists(path), f"{name}: the picture was taken"):
            continue
        w, h, rows = read_png(path)
        check((w, h) == (1280, 720), f"{name}: 1280x720, got {w}x{h}")
        share = commonest_share(rows)
        check(share < 0.6, f"{name}: not mostly one colour (its commonest colour covers {share:.0%})")
        if name.startswith("level") and name[5].isdigit():
            drawn = drawn_zones(dumps[name])
            check(not drawn, f"{name}: trigger zones are not drawn: {drawn}")

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print(f"screens: {len(dumps)} pictures, none mostly one colour, no trigger zone drawn")
