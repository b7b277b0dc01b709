#!/usr/bin/env python3
"""Plays the levels of content/scenes/Gameplay.json by script and checks the log, the stored
progress and the screens."""
import json, os, re, sqlite3, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)

def play(level, script_name, reports, unlock_before=1, lost=False):
    """Runs one level from a stored level number to its level-complete screen (or, `lost`, its
    game-over screen); returns the temp folder, the final dump, its objects by path and the log."""
    tmp = tempfile.mkdtemp(prefix="shipyard-gameplay-")
    db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", [("level", level), ("levelUnlock", unlock_before)])
    db.commit()
    db.close()
    text = open(os.path.join(here, script_name)).read()
    # DUMP_SOME_NAME in a script is a dump written to dump_some_name.json in the run's folder.
    text = re.sub(r"\bDUMP_[A-Z_]+\b", lambda m: os.path.join(tmp, m.group(0).lower() + ".json"), text)
    open(os.path.join(tmp, "run.script"), "w").write(text)
    p = subprocess.run([shipyard, "--headless", "--content", content, "--scene", "Gameplay",
                        "--prefs", os.path.join(tmp, "prefs.db"), "--script", os.path.join(tmp, "run.script"),
                        "--log", os.path.join(tmp, "log.txt"), "--dump", os.path.join(tmp, "dump.json"),
                        "--trace", os.path.join(tmp, "trace.jsonl"), "--seed", "7"],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"level {level}: the run exits 0 (got {p.returncode}: {p.stderr})")
    log = open(os.path.join(tmp, "log.txt")).read().splitlines()
    check(log[:1] == [f"level {level}"], f"level {level}: the bootstrap logs the level first: {log[:3]}")
    check(log.count("MissionDone") == reports, f"level {level}: {reports} reports: {log}")
    ends = [l for l in log if l.startswith("Level Complete") or l.startswith("Game Over")]
    expected = ["Game Over Fun"] if lost else ["Level Complete Fun", "Level Complete"]
    check(ends == expected, f"level {level}: the level ends once as {'lost' if lost else 'completed'}: {ends}")
    check(not any("error" in l.lower() for l in log), f"level {level}: no error lines: {[l for l in log if 'error' in l.lower()]}")
    end = json.load(open(os.path.join(tmp, "dump.json")))
    objs = {o["path"]: o for o in end["objects"]}
    shown, hidden = ("/Canvas/GameOver", "/Canvas/LevelComplete") if lost else ("/Canvas/LevelComplete", "/Canvas/GameOver")
    check(objs[shown]["activeSelf"] is True, f"level {level}: {shown} shows")
    check(objs[hidden]["activeSelf"] is False, f"level {level}: {hidden} stays hidden")
    check(objs["/Canvas/GamePlay"]["activeSelf"] is False, f"level {level}: the game-play panel is gone")
    return tmp, end, objs, log

def dumped(tmp, name):
    path = os.path.join(tmp, name + ".json")
    if not os.path.exists(path):  # the script stopped before it: nothing after it can be judged
        for f in failures + [f"{name} was never written (see {tmp}/log.txt)"]:
            print("FAIL:", f)
        sys.exit(1)
    return {o["path"]: o for o in json.load(open(path))["objects"]}

def trace(tmp, event):
    return [e for e in map(json.loads, open(os.path.join(tmp, "trace.jsonl"))) if e["event"] == event]

def near(a, b, tol=0.05):
    return all(abs(x - y) <= tol for x, y in zip(a, b))

def comp(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)

# Level 1, on foot with the tutorial: office, three dock markers, the gate.
tmp, end, objs, log = play(1, "level1.script", 5)
# The level's ad breaks, read off the trace: sequence 0 as the scene is created, the banner one
# frame after the level-complete screen, sequence 1 a quarter second after LevelComplete.
asked = [(e["frame"], e["sequence"]) for e in trace(tmp, "ad-sequence")]
check(asked[:1] == [(0, 0)], f"sequence 0 is asked for at creation, before any frame: {asked}")
banner = [e["frame"] for e in trace(tmp, "ad-show") if e["kind"] == "banner" and e["result"] == "shown"]
later = [f for f, seq in asked if seq == 1]
check(len(banner) == 1 and len(later) == 1, f"one banner and one sequence-1 request at the end: {banner} {later}")
if len(banner) == 1 and len(later) == 1:
    completed = banner[0] - 1   # the frame of the LevelComplete call and the screen swap
    check(later[0] - completed == 15, f"sequence 1 comes 15 frames (0.25 s) after the call: {later[0]} vs {completed}")
first = dumped(tmp, "dump_after_first")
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
tmp, end, objs, log = play(2, "level2.script", 4, unlock_before=2)
check(objs["/Levels/Level2/CrateA"]["activeSelf"] is False and objs["/Levels/Level2/CrateB"]["activeSelf"] is False,
      "both crates vanished into the store")
check(end["prefs"].get("levelUnlock") == 3, f"level 3 unlocked: {end['prefs']}")

# Level 3: the dry dock behind a fade; completing the highest unlocked level unlocks the next.
tmp, end, objs, log = play(3, "level3.script", 4, unlock_before=3)
dark = dumped(tmp, "dump_in_the_dark")
check(comp(dark["/FadeCanvas/Black"], "Image")["alpha"] > 0.9, "the screen is black while the dock reports")
check(comp(objs["/FadeCanvas/Black"], "Image")["alpha"] == 0, "the screen clears again")
check(end["prefs"].get("levelUnlock") == 4, f"level 4 unlocked: {end['prefs']}")
check(objs["/Canvas/LevelComplete/Next"]["activeSelf"] is True, "a Next button while levels follow")

# Level 4: the crane carries the hull block on its hook into the bay, then the deck plates glide
# onto the hull and the pallet that held them goes away.
tmp, end, objs, log = play(4, "level4.script", 3, unlock_before=4)
over = dumped(tmp, "dump_over_bay")
check(near(over["/Levels/Level4/Crane/Bridge"]["position"], [0, 10, 30]) and
      near(over["/Levels/Level4/Crane/Bridge/Trolley"]["position"], [10, 10, 30]),
      "the crane's bridge and trolley stop at their rail ends over the bay")
check(near(over["/Levels/Level4/HullBlock"]["position"], [10, 8, 30]), "the block hangs on the hook, high over the bay")
check(over["/Levels/Level4/Bay"]["activeSelf"] is True, "a block passing high over the bay does not report")
fitted = dumped(tmp, "dump_fitted")
check(near(objs["/Levels/Level4/HullBlock"]["position"], [10, 1, 30]), "the rope lowered the block into the bay")
check(objs["/Levels/Level4/Bay"]["activeSelf"] is False, "the bay reported and went away")
for i in (1, 2, 3):
    plate, slot = fitted.get(f"/Levels/Level4/Hull/Plate{i}"), fitted[f"/Levels/Level4/Hull/Slot{i}"]
    check(plate is not None and near(plate["position"], slot["position"]), f"plate {i} sits on its slot of the hull")
check("/Levels/Level4/Pallet" not in fitted, "the emptied pallet is destroyed")
gestures = comp(objs["/Levels/Level4/Foreman"], "Animator")["values"]
check(gestures.get("Victory") is True and not any(v for k, v in gestures.items() if k != "Victory"),
      f"the foreman ends in the victory gesture only: {gestures}")
check([objs[f"/Levels/Level4/Glows/{g}"]["activeSelf"] for g in ("BayGlow", "PalletGlow", "HullGlow")] ==
      [False, False, True], "only the hull glows at the end")
clips = {e["clip"] for e in trace(tmp, "sound") if e["clip"].startswith("audio/yard_")}
check(clips and clips <= {"audio/yard_hammer.wav", "audio/yard_gull.wav"}, f"the yard sounds play, never the last clip: {clips}")
check(end["prefs"].get("levelUnlock") == 5, f"level 5 unlocked: {end['prefs']}")
check(objs["/Showcase"]["activeSelf"] is True and objs["/Main Camera"]["activeSelf"] is False,
      "the orbit around the finished ship replaces the yard camera")
check(comp(objs["/Showcase/OrbitCam"], "Camera")["fieldOfView"] < 25, "the secondary button zoomed the orbit camera in")

# Level 5: into the truck, through both bays behind fades, out again; the crew walks up.
tmp, end, objs, log = play(5, "level5.script", 7, unlock_before=6)
driving = dumped(tmp, "dump_driving")
check("/Levels/Level5/Truck/Player" in driving and driving["/Levels/Level5/Truck/Player"]["activeSelf"] is False,
      "the player rides in the truck, put away")
check(driving["/Levels/Level5/Truck/TruckCam"]["activeSelf"] is True and driving["/Canvas/GamePlay/Level5/Drive"]["activeSelf"] is True
      and driving["/Canvas/GamePlay/Joystick"]["activeSelf"] is False, "the truck's camera and pedals replace the on-foot controls")
dark = dumped(tmp, "dump_in_the_dark")
check(comp(dark["/FadeCanvas/Black"], "Image")["alpha"] > 0.9, "the screen is black while a bay reports")
check(comp(objs["/FadeCanvas/Black"], "Image")["alpha"] == 0, "the screen clears again")
truck = objs["/Levels/Level5/Truck"]
check(truck["position"][2] > 55 and comp(truck, "CarController")["speed"] == 0, f"the truck drove past the bays and stopped: {truck['position']}")
check("/Player" in objs and objs["/Player"]["activeSelf"] is True and
      near(objs["/Player"]["position"], [truck["position"][0] - 3, objs["/Player"]["position"][1], truck["position"][2]]),
      "the player steps out beside the truck where it stopped")
for c in ("CrewA", "CrewB"):
    follower = objs[f"/Levels/Level5/Crew/{c}"]
    check(comp(follower, "PlayerFollower")["isNear"] is True, f"{c} walked up to the player")
check(any(l.startswith("Distance: ") for l in log), "the followers log their distance")
wheel = [driving["/Levels/Level5/Truck/Wheel1"]["rotation"], objs["/Levels/Level5/Truck/Wheel1"]["rotation"]]
check(wheel[0] != wheel[1], f"the wheels spin: {wheel}")
check(abs(objs["/Levels/Level5/ConeFlat"]["position"][1] - 0.1) < 0.01, "the cone on the flat settles 0.1 above the ground")
tilt = objs["/Levels/Level5/ConeRamp"]["rotation"][0]
check(abs(tilt - 345) < 1, f"the cone on the ramp tilts with it: {tilt}")
check(end["prefs"].get("levelUnlock") == 6, f"completing a level below the highest unlocked unlocks nothing: {end['prefs']}")

# Level 6: the rifle, the zoom dial, a bite that flashes the overlay, three lions shot.
tmp, end, objs, log = play(6, "level6.script", 5, unlock_before=6)
zoomed = dumped(tmp, "dump_zoomed")
check(comp(zoomed["/Levels/Level6/Scope/Rifle"], "Weapon")["zoomLevel"] == 3 and
      comp(zoomed["/Levels/Level6/Scope"], "Camera")["fieldOfView"] == 12, "the dial selects the last zoom level")
check(abs(zoomed["/Canvas/GamePlay/Level6/ZoomDial/Knob"]["rotation"][2] - 290) < 1, "the dial's knob turns to 85 - 155 degrees")
bitten = dumped(tmp, "dump_bitten")
check(comp(bitten["/Player"], "Health")["health"] < 100 and comp(bitten["/Canvas/HitOverlay"], "Image")["alpha"] > 0.1,
      "a lion's bite hurts the player and flashes the overlay")
check(all(comp(objs[f"/Levels/Level6/Pride/{g}/Lion"], "CreatureAI")["state"] == "dead" for g in "ABC"), "all three lions are dead")
check(comp(objs["/Levels/Level6/Scope/Rifle"], "Weapon")["shots"] == 6, "six shots were fired")
icons = [objs[f"/Canvas/GamePlay/Level6/Bullets/B{i}"]["activeSelf"] for i in range(1, 8)]
check(icons == [False] * 6 + [True], f"six bullet icons are used up, one is left: {icons}")
check(end["prefs"].get("levelUnlock") == 6, f"the last level unlocks nothing: {end['prefs']}")
check(objs["/Canvas/LevelComplete/Next"]["activeSelf"] is False, "no Next button after the last level")

# Level 6, lost: seven shots at nothing use up the bullets, the eighth ends the level.
tmp, end, objs, log = play(6, "level6_out.script", 1, unlock_before=6, lost=True)
last = dumped(tmp, "dump_last_bullet")
check(last["/Canvas/GameOver"]["activeSelf"] is False, "the shot that uses the last bullet does not end the level")
check(comp(objs["/Levels/Level6/Scope/Rifle"], "Weapon")["lastHit"] is None, "the shots hit nothing")
check(not any(objs[f"/Canvas/GamePlay/Level6/Bullets/B{i}"]["activeSelf"] for i in range(1, 8)), "every bullet icon is used up")
check(comp(objs["/GameManager"], "GameManager")["isOver"] is True, "the level is lost")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
