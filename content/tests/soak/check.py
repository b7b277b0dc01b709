#!/usr/bin/env python3
"""Soak: 2,000 scene changes through the whole game (menu, loading scene, levels one after
another with Next, back to the menu) with the ad stand-ins and the promotions on. Resident
memory after the first 100 changes may grow by less than 5% by the end (peak against peak). Under the sanitizer
build the run itself is the leak check (LeakSanitizer fails the exit status), and memory is
not judged, since the sanitizer's own bookkeeping grows with the run.

usage: check.py SHIPYARD [--sanitized] [--changes N]"""
import argparse, json, os, sqlite3, statistics, subprocess, sys, tempfile, time

ap = argparse.ArgumentParser()
ap.add_argument("shipyard")
ap.add_argument("--sanitized", default="0")
ap.add_argument("--changes", type=int, default=2000)
args = ap.parse_args()
sanitized = args.sanitized not in ("0", "", "OFF", "FALSE")

here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
tmp = tempfile.mkdtemp(prefix="shipyard-soak-")
prefs = os.path.join(tmp, "prefs.db")
db = sqlite3.connect(prefs)
db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES (?, ?)", [("PolicyAgreed", 1), ("Tutorial", 1)])
db.commit()
db.close()

LEVELS_PER_LOOP = 5   # levels 1..5 in a row with Next, then the menu: 11 scene changes a loop
# The level-complete ad break may bring up the full-screen promotion, which takes every tap
# until the player closes it.
CLOSE_PROMO = ["try click /MorvaSdk/MorvaCrossPromo/Promo/Close", "wait 0.2"]
lines = ["wait-scene MainMenu 10"]
changes = 1 + 1 + 1   # consent, splash, menu
while changes < args.changes:
    lines += ["wait 0.5", "click /Canvas/MainMenu/Play", "wait 0.2",
              "click /Canvas/LevelSelection/Scroll/Content/Page1/Level1",
              "wait-scene LoadingScene 5", "wait-scene Gameplay 20"]
    changes += 2
    for level in range(1, LEVELS_PER_LOOP + 1):
        lines += ["wait 0.5", "call /GameManager GameManager.LevelComplete 0", "wait 2.5"]
        if level < LEVELS_PER_LOOP and changes + 3 <= args.changes:
            lines += CLOSE_PROMO + ["click /Canvas/LevelComplete/Next", "wait-scene LoadingScene 5", "wait-scene Gameplay 20"]
            changes += 2
        else:
            break
    lines += CLOSE_PROMO + ["click /Canvas/LevelComplete/Menu", "wait-scene MainMenu 5"]
    changes += 1
lines += ["wait 1", "quit"]
script = os.path.join(tmp, "soak.script")
open(script, "w").write("\n".join(lines) + "\n")

trace_file = os.path.join(tmp, "trace.jsonl")
started = time.time()
p = subprocess.Popen([args.shipyard, "--headless", "--content", content, "--prefs", prefs, "--fps", "30",
                      "--script", script, "--trace", trace_file, "--log", os.path.join(tmp, "log.txt"),
                      "--seed", "3"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

_, stderr = p.communicate()
# Resident memory as the game itself read it at each scene change. It rises and falls with
# the scene that is up, so like is compared with like: its arrivals in the menu. Between
# arrivals it also wanders by a megabyte or so as the allocator keeps or hands back pages,
# so the typical (median) arrival over changes 100 to 500 is set against the typical one
# over the last 400.
loads = [json.loads(l) for l in open(trace_file) if '"event":"scene-loaded"' in l]
seen = len(loads)
menu = [(i, e.get("residentKiB", 0)) for i, e in enumerate(loads) if e["name"] == "MainMenu"]
early = [kib for i, kib in menu if 100 <= i < 500 and kib]
late = [kib for i, kib in menu if i >= seen - 400 and kib]
baseline = statistics.median(early) if early else None
last = statistics.median(late) if late else None
failures = []
if p.returncode != 0:
    failures.append(f"the run exits 0 (got {p.returncode}): {stderr[-3000:]}")
if seen < args.changes:
    failures.append(f"{args.changes} scene changes (saw {seen}; see {tmp}/log.txt)")
errors = [l for l in open(os.path.join(tmp, "log.txt")).read().splitlines() if "error" in l.lower()]
if errors:
    failures.append(f"no error lines: {errors[:5]}")
growth = None
if baseline and last:
    growth = (last - baseline) / baseline
    if not sanitized and growth >= 0.05:
        failures.append(f"resident memory grows by {growth:.1%} after the first 100 changes ({baseline} -> {last} KiB)")
elif not sanitized:
    failures.append("the trace holds no resident memory readings on arriving in the menu")
print(f"{seen} scene changes in {time.time() - started:.0f} s; resident memory on arriving in the menu "
      f"{baseline or 0:.0f} KiB typically over changes 100-500, {last or 0:.0f} KiB over the last 400"
      + (f" ({growth:+.1%})" if growth is not None else ""))
for f in failures:
    print("FAIL:", f)
print(f"{'FAILED' if failures else 'ok'} (run in {tmp})")
sys.exit(1 if failures else 0)
