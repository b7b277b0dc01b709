#!/usr/bin/env python3
"""Plays the levels of content/scenes/Gameplay.json by script and checks the log, the stored
progress and the screens."""
import json, os, sqlite3, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)

def play(level, script_name, reports, unlock_before=1):
    """Runs one level from a stored level number; returns the temp folder and the log lines."""
    tmp = tempfile.mkdtemp(prefix="shipyard-gameplay-")
    db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", [("level", level), ("levelUnlock", unlock_before)])
    db.commit()
    db.close()
    text = open(os.path.join(here, script_name)).read()
    for marker in ("DUMP_AFTER_FIRST", "DUMP_IN_THE_DARK"):
        text = text.replace(marker, os.path.join(tmp, marker.lower() + ".json"))
    open(os.path.join(tmp, "run.script"), "w").write(text)
    p = subprocess.run([shipyard, "--headless", "--content", content, "--scene", "Gameplay",
                        "--prefs", os.path.join(tmp, "prefs.db"), "--script", os.path.join(tmp, "run.script"),
                        "--log", os.path.join(tmp, "log.txt"), "--dump", os.path.join(tmp, "dump.json")],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"level {level}: the run exits 0 (got {p.returncode}: {p.stderr})")
    log = open(os.path.join(tmp, "log.txt")).read().splitlines()
    check(log[:1] == [f"level {level}"], f"level {level}: the bootstrap logs the level first: {log[:3]}")
    check(log.count("MissionDone") == reports, f"level {level}: {reports} reports: {log}")
    ends = [l for l in log if l.startswith("Level Complete")]
    check(ends == ["Level Complete Fun", "Level Complete"], f"level {level}: the level ends once as completed: {ends}")
    check(not any("error" in l.lower() for l in log), f"level {level}: no error lines: {log}")
    end = json.load(open(os.path.join(tmp, "dump.json")))
    objs = {o["path"]: o for o in end["objects"]}
    check(objs["/Canvas/LevelComplete"]["activeSelf"] is True, f"level {level}: the level-complete screen shows")
    check(objs["/Canvas/GamePlay"]["activeSelf"] is False, f"level {level}: the game-play panel is gone")
    return tmp, end, objs

def comp(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)

# Level 1, on foot with the tutorial: office, three dock markers, the gate.
tmp, end, objs = play(1, "level1.script", 5)
first = {o["path"]: o for o in json.load(open(os.path.join(tmp, "dump_after_first.json")))["objects"]}
check(comp(first["/Canvas/Mission/Text"], "Text")["text"] == "Check the three dock markers.",
      "the second statement is shown after the pause")
check(comp(first["/Canvas/GamePlay/Counter/Total"], "Text")["text"] == "3" and
      comp(first["/Canvas/GamePlay/Counter/Done"], "Text")["text"] == "0", "the counter shows 0 of 3")
check(first["/Levels/Level1/Markers"]["activeSelf"] is True, "the markers appear after the first task")
check(end["prefs"].get("levelUnlock") == 2, f"level 2 unlocked: {end['prefs']}")
check(end["prefs"].get("Tutorial") == 1, f"the first counted report completes the tutorial: {end['prefs']}")
check(objs["/Levels/Level1"]["activeSelf"] is True and objs["/Levels/Level2"]["activeSelf"] is False,
      "only level 1 was activated")
check(comp(objs["/HUD"], "HudMarkers")["render"] is False, "the markers are switched off at the end")

# Level 2: crates hidden by the store zone, a report while staying in the shed, one on leaving the exit.
tmp, end, objs = play(2, "level2.script", 4, unlock_before=2)
check(objs["/Levels/Level2/CrateA"]["activeSelf"] is False and objs["/Levels/Level2/CrateB"]["activeSelf"] is False,
      "both crates vanished into the store")
check(end["prefs"].get("levelUnlock") == 3, f"level 3 unlocked: {end['prefs']}")

# Level 3: the dry dock behind a fade; completing a level below the highest unlocked unlocks nothing.
tmp, end, objs = play(3, "level3.script", 4, unlock_before=3)
dark = {o["path"]: o for o in json.load(open(os.path.join(tmp, "dump_in_the_dark.json")))["objects"]}
check(comp(dark["/FadeCanvas/Black"], "Image")["alpha"] > 0.9, "the screen is black while the dock reports")
check(comp(objs["/FadeCanvas/Black"], "Image")["alpha"] == 0, "the screen clears again")
check(end["prefs"].get("levelUnlock") == 3, f"the last level unlocks nothing: {end['prefs']}")
check(objs["/Canvas/LevelComplete/Next"]["activeSelf"] is False, "no Next button after the last level")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
