#!/usr/bin/env python3
"""Plays every level of content/scenes/Gameplay.json as a player does (held keys and axes,
taps on buttons as they come up) and checks the log, the stored progress and the screens.
Each level runs twice: with a player's pace, and with every tap made the first frame its
button is on screen (`asap S CMD` in a script: wait S, then CMD; or, quick, try CMD every
frame for those S seconds), so that no quick tap can strand or skip a level."""
import json, math, os, re, sqlite3, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
FPS = 60
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)
    return cond

def expand(text, quick):
    out = []
    for line in text.splitlines():
        m = re.match(r"\s*asap\s+(\S+)\s+(.*)$", line)
        if not m:
            out.append(line)
        elif quick:
            out += [f"try {m.group(2)}", "frames 1"] * round(float(m.group(1)) * FPS) + [f"try {m.group(2)}"]
        else:
            out += [f"wait {m.group(1)}", m.group(2)]
    return "\n".join(out) + "\n"

def run_folder(prefs):
    """A new folder for one run, its prefs.db holding `prefs` (key, value pairs)."""
    tmp = tempfile.mkdtemp(prefix="shipyard-gameplay-")
    db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", prefs)
    db.commit()
    db.close()
    return tmp

def play(level, script_name, reports, unlock_before=1, lost=False, quick=False, size="1280x720"):
    """Runs one level from a stored level number to its level-complete screen (or, `lost`, its
    game-over screen); returns the temp folder, the final dump, its objects by path and the log.
    Scripts check the layout where they choose (check-layout); the end screen is checked too."""
    name = f"level {level} ({script_name}{', quick taps' if quick else ''}{', ' + size if size != '1280x720' else ''})"
    tmp = run_folder([("level", level), ("levelUnlock", unlock_before)])
    text = open(os.path.join(here, script_name)).read()
    # DUMP_SOME_NAME in a script is a dump written to dump_some_name.json in the run's folder.
    text = re.sub(r"\bDUMP_[A-Z_]+\b", lambda m: os.path.join(tmp, m.group(0).lower() + ".json"), text)
    # SNAP_SOME_NAME is a picture, snap_some_name.png, kept for a person to look at.
    text = re.sub(r"\bSNAP_[A-Z_]+\b", lambda m: os.path.join(tmp, m.group(0).lower() + ".png"), text)
    text += "check-layout\n"
    open(os.path.join(tmp, "run.script"), "w").write(expand(text, quick))
    p = subprocess.run([shipyard, "--headless", "--content", content, "--scene", "Gameplay",
                        "--prefs", os.path.join(tmp, "prefs.db"), "--script", os.path.join(tmp, "run.script"),
                        "--log", os.path.join(tmp, "log.txt"), "--dump", os.path.join(tmp, "dump.json"),
                        "--trace", os.path.join(tmp, "trace.jsonl"), "--seed", "7", "--fps", str(FPS), "--size", size],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"{name}: the run exits 0 (got {p.returncode}: {p.stderr})")
    # The script's own lines (a tap tried before its button was up) are not the game's.
    log = [l for l in open(os.path.join(tmp, "log.txt")).read().splitlines() if not l.startswith("script ")]
    check(log[:1] == [f"level {level}"], f"{name}: the bootstrap logs the level first: {log[:3]}")
    check(log.count("MissionDone") == reports, f"{name}: {reports} reports, got {log.count('MissionDone')} "
                                                 f"(statements: {statements(tmp)})")
    ends = [l for l in log if l.startswith("Level Complete") or l.startswith("Game Over")]
    expected = ["Game Over Fun"] if lost else ["Level Complete Fun", "Level Complete"]
    check(ends == expected, f"{name}: the level ends once as {'lost' if lost else 'completed'}: {ends}")
    check(not any("error" in l.lower() for l in log), f"{name}: no error lines: {[l for l in log if 'error' in l.lower()]}")
    end = json.load(open(os.path.join(tmp, "dump.json")))
    objs = {o["path"]: o for o in end["objects"]}
    shown, hidden = ("/Canvas/GameOver", "/Canvas/LevelComplete") if lost else ("/Canvas/LevelComplete", "/Canvas/GameOver")
    check(objs[shown]["activeSelf"] is True, f"{name}: {shown} shows")
    check(objs[hidden]["activeSelf"] is False, f"{name}: {hidden} stays hidden")
    check(objs[shown + "/MoreGames"]["activeInHierarchy"] is True, f"{name}: the end screen offers more games")
    check(objs["/Canvas/GamePlay"]["activeSelf"] is False and
          objs["/Canvas/GamePlay/MissionSlot/Mission"]["activeInHierarchy"] is False,
          f"{name}: the game-play panel is gone, and the statement with it")
    return tmp, end, objs, log

def statements(tmp):
    return [e.get("text") for e in trace(tmp, "statement")]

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

def markers(objs):
    """The labels of the HUD markers placed for the player, sorted."""
    return sorted(p["label"] for p in comp(objs["/HUD"], "HudMarkers")["placed"])

def text_of(objs, path):
    return comp(objs[path], "Text")["text"]

for quick in (False, True):
    how = "quick taps" if quick else "a player's pace"

    # Level 1, on foot with the tutorial: office, three dock markers, the gate.
    tmp, end, objs, log = play(1, "level1.script", 5, quick=quick)
    start = dumped(tmp, "dump_start")
    check(start["/Levels/Level1/Office"]["activeSelf"] is True and markers(start) == ["Harbour office"],
          f"level 1, {how}: the first task's place is up and marked: {markers(start)}")
    check(start["/Canvas/GamePlay/Tutorial/Tip/Look"]["activeInHierarchy"] is True and
          start["/Canvas/GamePlay/Tutorial/HandFrame/Hand"]["activeInHierarchy"] is False,
          f"level 1, {how}: the tutorial tells the player how to look around")
    looked = dumped(tmp, "dump_looked")
    tips = {t: looked[f"/Canvas/GamePlay/Tutorial/Tip/{t}"]["activeInHierarchy"] for t in ("Look", "Walk", "Follow")}
    check(tips == {"Look": False, "Walk": True, "Follow": False} and
          looked["/Canvas/GamePlay/Tutorial/HandFrame/Hand"]["activeInHierarchy"] is True,
          f"level 1, {how}: once the player has looked around, the hand shows how the stick walks: {tips}")
    check(not any(start[f"/Canvas/GamePlay/{b}"]["activeInHierarchy"] for b in ("Enter", "Exit", "Zoom")),
          f"level 1, {how}: no Enter, Exit or Zoom on screen where they do nothing")
    pause = dumped(tmp, "dump_pause")
    check(pause["/Levels/Level1/Markers"]["activeSelf"] is False and markers(pause) == [],
          f"level 1, {how}: the markers stay off through the pause after the office: {markers(pause)}")
    gate = dumped(tmp, "dump_to_gate")
    check(markers(gate) == ["Yard gate"], f"level 1, {how}: the marker moves on to the gate: {markers(gate)}")
    check(objs["/Canvas/GamePlay/Tutorial"]["activeSelf"] is False, f"level 1, {how}: the tutorial is gone once done")
    check(end["prefs"].get("Tutorial") == 1, f"level 1, {how}: the first counted report completes the tutorial")
    check(end["prefs"].get("levelUnlock") == 2, f"level 1, {how}: level 2 unlocked: {end['prefs']}")
    check(objs["/Levels/Level1"]["activeSelf"] is True and objs["/Levels/Level2"]["activeSelf"] is False,
          f"level 1, {how}: only level 1 was activated")
    check(comp(objs["/HUD"], "HudMarkers")["render"] is False, f"level 1, {how}: the markers are switched off at the end")
    if not quick:
        # The level's ad breaks, read off the trace: sequence 0 as the scene is created, the banner
        # one frame after the level-complete screen, sequence 1 a quarter second after LevelComplete.
        asked = [(e["frame"], e["sequence"]) for e in trace(tmp, "ad-sequence")]
        check(asked[:1] == [(0, 0)], f"sequence 0 is asked for at creation, before any frame: {asked}")
        banner = [e["frame"] for e in trace(tmp, "ad-show") if e["kind"] == "banner" and e["result"] == "shown"]
        later = [f for f, seq in asked if seq == 1]
        check(len(banner) == 1 and len(later) == 1, f"one banner and one sequence-1 request at the end: {banner} {later}")
        if len(banner) == 1 and len(later) == 1:
            completed = banner[0] - 1   # the frame of the LevelComplete call and the screen swap
            check(later[0] - completed == 15, f"sequence 1 comes 15 frames (0.25 s) after the call: {later[0]} vs {completed}")

    # Level 2: crates carried into the store, a report while staying in the shed, one on leaving the exit.
    tmp, end, objs, log = play(2, "level2.script", 4, unlock_before=2, quick=quick)
    carrying = dumped(tmp, "dump_carrying")
    check("/Player/CrateA" in carrying and carrying["/Player/CrateA"]["activeSelf"] is True and
          carrying["/Player/CrateA/Pickup"]["activeSelf"] is False,
          f"level 2, {how}: walking into a crate picks it up; it rides with the player")
    check(objs["/Player/CrateA"]["activeSelf"] is False and objs["/Player/CrateB"]["activeSelf"] is False,
          f"level 2, {how}: both crates vanished into the store")
    check(end["prefs"].get("levelUnlock") == 3, f"level 2, {how}: level 3 unlocked: {end['prefs']}")

    # Level 3: the bow does not count before the dock; the dock behind a fade; the slipway.
    tmp, end, objs, log = play(3, "level3.script", 4, unlock_before=3, quick=quick)
    early = dumped(tmp, "dump_at_bow_early")
    bow, player = early["/Levels/Level3/Bow"], early["/Player"]
    check(bow["activeSelf"] is False and abs(player["position"][0] - bow["position"][0]) < 2.5 and
          abs(player["position"][2] - bow["position"][2]) < 2.5 and text_of(early, "/Canvas/GamePlay/Counter/Done") == "0",
          f"level 3, {how}: standing at the bow before the dock reports nothing")
    dark = dumped(tmp, "dump_in_the_dark")
    check(comp(dark["/FadeCanvas/Black"], "Image")["alpha"] > 0.9, f"level 3, {how}: the screen is black while the dock reports")
    check(comp(objs["/FadeCanvas/Black"], "Image")["alpha"] == 0, f"level 3, {how}: the screen clears again")
    check(end["prefs"].get("levelUnlock") == 4, f"level 3, {how}: level 4 unlocked: {end['prefs']}")
    check(objs["/Canvas/LevelComplete/Next"]["activeSelf"] is True, f"level 3, {how}: a Next button while levels follow")

    # Level 4: the foreman; at the crane the block goes on its hook into the bay; the plates.
    tmp, end, objs, log = play(4, "level4.script", 3, unlock_before=4, quick=quick)
    foreman = dumped(tmp, "dump_at_foreman")
    check(near(foreman["/Levels/Level4/Crane/Bridge"]["position"], [0, 10, 20]) and
          near(foreman["/Levels/Level4/Crane/Bridge/Trolley"]["position"], [0, 10, 20]),
          f"level 4, {how}: walking to the foreman does not drive the crane")
    crane = dumped(tmp, "dump_at_crane")
    check(crane["/Player"]["activeSelf"] is False and crane["/Levels/Level4/CraneCam"]["activeSelf"] is True and
          crane["/Canvas/GamePlay/Level4"]["activeSelf"] is True and
          crane["/Canvas/GamePlay/Joystick"]["activeSelf"] is False and markers(crane) == ["Bay"],
          f"level 4, {how}: at the crane the player sits in its cab, the crane's view and controls up, the bay marked")
    over = dumped(tmp, "dump_over_bay")
    check(near(over["/Levels/Level4/Crane/Bridge"]["position"], [0, 10, 30]) and
          near(over["/Levels/Level4/Crane/Bridge/Trolley"]["position"], [10, 10, 30]),
          f"level 4, {how}: the crane's bridge and trolley stop at their rail ends over the bay")
    check(near(over["/Levels/Level4/HullBlock"]["position"], [10, 8, 30]), f"level 4, {how}: the block hangs high over the bay")
    check(over["/Levels/Level4/Bay"]["activeSelf"] is True, f"level 4, {how}: a block passing high over the bay does not report")
    fitted = dumped(tmp, "dump_fitted")
    check(near(objs["/Levels/Level4/HullBlock"]["position"], [10, 1, 30]), f"level 4, {how}: the rope lowered the block into the bay")
    for i in (1, 2, 3):
        plate, slot = fitted.get(f"/Levels/Level4/Hull/Plate{i}"), fitted[f"/Levels/Level4/Hull/Slot{i}"]
        check(plate is not None and near(plate["position"], slot["position"]), f"level 4, {how}: plate {i} sits on its slot")
    check("/Levels/Level4/Pallet" not in fitted, f"level 4, {how}: the emptied pallet is destroyed")
    check(objs["/Player"]["activeSelf"] is True, f"level 4, {how}: the player is back on foot after the crane")
    gestures = comp(objs["/Levels/Level4/Foreman"], "Animator")["values"]
    check(gestures.get("Victory") is True and not any(v for k, v in gestures.items() if k != "Victory"),
          f"level 4, {how}: the foreman ends in the victory gesture only: {gestures}")
    check([objs[f"/Levels/Level4/Glows/{g}"]["activeSelf"] for g in ("BayGlow", "PalletGlow", "HullGlow")] ==
          [False, False, True], f"level 4, {how}: only the hull glows at the end")
    clips = {e["clip"] for e in trace(tmp, "sound") if e["clip"].startswith("audio/yard_")}
    check(clips and clips <= {"audio/yard_hammer.wav", "audio/yard_gull.wav"}, f"level 4: the yard sounds, never the last clip: {clips}")
    check(end["prefs"].get("levelUnlock") == 5, f"level 4, {how}: level 5 unlocked: {end['prefs']}")
    check(objs["/Showcase"]["activeSelf"] is True and objs["/Main Camera"]["activeSelf"] is False,
          f"level 4, {how}: the orbit around the finished ship replaces the yard camera")
    check(comp(objs["/Showcase/OrbitCam"], "Camera")["fieldOfView"] < 25, f"level 4, {how}: the secondary button zooms the orbit camera")
    before, after = dumped(tmp, "dump_showcase")["/Showcase/OrbitCam"], dumped(tmp, "dump_turned")["/Showcase/OrbitCam"]
    turned = math.degrees(math.atan2(after["position"][0], after["position"][2]) -
                          math.atan2(before["position"][0], before["position"][2])) % 360
    check(before["activeInHierarchy"] and 20 < turned < 340 and near([math.hypot(after["position"][0], after["position"][2])],
                                                                     [math.hypot(before["position"][0], before["position"][2])]),
          f"level 4, {how}: a drag across the level-complete screen turns the orbit camera round the ship: {turned:.1f} degrees")

    # Level 5: into the truck, through both bays, on to the hut, out again; the crew walks up.
    tmp, end, objs, log = play(5, "level5.script", 7, unlock_before=6, quick=quick)
    at_truck = dumped(tmp, "dump_at_truck")
    check(at_truck["/Canvas/GamePlay/Level5/EnterSlot"]["activeSelf"] is False and markers(at_truck) == [],
          f"level 5, {how}: no Enter button during the pause after reaching the truck")
    driving = dumped(tmp, "dump_driving")
    check("/Levels/Level5/Truck/Player" in driving and driving["/Levels/Level5/Truck/Player"]["activeSelf"] is False,
          f"level 5, {how}: the player rides in the truck, put away")
    check(driving["/Levels/Level5/Truck/TruckCam"]["activeSelf"] is True and driving["/Canvas/GamePlay/Level5/Drive"]["activeSelf"] is True
          and driving["/Canvas/GamePlay/Joystick"]["activeSelf"] is False, f"level 5, {how}: the truck's camera and pedals replace the on-foot controls")
    check(driving["/Canvas/GamePlay/Level5/ExitSlot/Exit"]["activeInHierarchy"] is False and
          driving["/Canvas/GamePlay/Level5/EnterSlot/Enter"]["activeInHierarchy"] is False,
          f"level 5, {how}: neither Enter nor Exit is on screen while the bays are to be driven")
    check(markers(driving) == ["Loading bay A", "Loading bay B"], f"level 5, {how}: both bays marked: {markers(driving)}")
    out = dumped(tmp, "dump_out")
    check(out["/Player"]["activeSelf"] is True and out["/Canvas/GamePlay/Level5/ExitSlot"]["activeSelf"] is False and
          markers(out) == ["Crew", "Crew"], f"level 5, {how}: out of the truck at the hut, the crew marked: {markers(out)}")
    truck, hut, player = objs["/Levels/Level5/Truck"], objs["/Levels/Level5/Hut"]["position"], out["/Player"]["position"]
    check(math.hypot(player[0] - hut[0], player[2] - hut[2]) < 12 and comp(truck, "CarController")["speed"] == 0,
          f"level 5, {how}: the player got out at the hut and the truck has stopped: {player}, {truck['position']}")
    for c in ("CrewA", "CrewB"):
        check(comp(objs[f"/Levels/Level5/Crew/{c}"], "PlayerFollower")["isNear"] is True, f"level 5, {how}: {c} walked up")
    check(any(l.startswith("Distance: ") for l in log), f"level 5, {how}: the followers log their distance")
    # The wheels turn while the truck is driven and stand still while it is parked.
    rolling, parked = "/Levels/Level5/Truck/Rolling", "/Levels/Level5/Truck/Wheels"
    wheel = [driving[rolling + "/Wheel1"]["rotation"], objs[rolling + "/Wheel1"]["rotation"]]
    check(driving[rolling]["activeSelf"] is True and driving[parked]["activeSelf"] is False and wheel[0] != wheel[1],
          f"level 5, {how}: the wheels spin while driven: {wheel}")
    still = [at_truck[parked + "/Wheel1"]["localRotation"], objs[parked + "/Wheel1"]["localRotation"]]
    check(objs[rolling]["activeSelf"] is False and objs[parked]["activeSelf"] is True and still[0] == still[1],
          f"level 5, {how}: parked, the wheels stand still: {still}")
    check(abs(objs["/Levels/Level5/ConeFlat"]["position"][1] - 0.1) < 0.01, f"level 5, {how}: the cone on the flat settles")
    tilt = objs["/Levels/Level5/ConeRamp"]["rotation"][0]
    check(abs(tilt - 345) < 1, f"level 5, {how}: the cone on the ramp tilts with it: {tilt}")
    check(end["prefs"].get("levelUnlock") == 6, f"level 5, {how}: below the highest unlocked, nothing unlocks: {end['prefs']}")

    # Level 6: W held from the start reaches the rack and the lookout inside the pauses; the
    # zoom dial; a bite flashes the overlay, the player's own hits do not; three lions shot.
    tmp, end, objs, log = play(6, "level6.script", 5, unlock_before=6, quick=quick)
    zoomed = dumped(tmp, "dump_zoomed")
    check(comp(zoomed["/Levels/Level6/Scope/Rifle"], "Weapon")["zoomLevel"] == 3 and
          comp(zoomed["/Main Camera"], "Camera")["fieldOfView"] == 12, f"level 6, {how}: the dial zooms the view to the last level")
    check(abs(zoomed["/Canvas/GamePlay/Level6/ZoomDial/Knob"]["rotation"][2] - 290) < 1, f"level 6, {how}: the knob turns to 85 - 155")
    keyed = dumped(tmp, "dump_keyed")
    check(comp(keyed["/Levels/Level6/Scope/Rifle"], "Weapon")["zoomLevel"] == 1 and
          comp(keyed["/Canvas/GamePlay/Level6/ZoomDial"], "Slider")["value"] == 60,
          f"level 6, {how}: key 2 turns the dial to the second zoom level")
    bitten = dumped(tmp, "dump_bitten")
    check(markers(bitten) == ["Lion", "Lion", "Lion"], f"level 6, {how}: the lions come, marked: {markers(bitten)}")
    check(comp(bitten["/Player"], "Health")["health"] < 100 and comp(bitten["/Canvas/HitOverlay"], "Image")["alpha"] > 0.1,
          f"level 6, {how}: a lion's bite hurts the player and flashes the overlay")
    hit = dumped(tmp, "dump_first_hit")
    check(comp(hit["/Levels/Level6/Pride/A/Lion"], "Health")["health"] == 25 and
          comp(hit["/Canvas/HitOverlay"], "Image")["alpha"] == 0, f"level 6, {how}: the player's hit on a lion does not flash")
    check(all(comp(objs[f"/Levels/Level6/Pride/{g}/Lion"], "CreatureAI")["state"] == "dead" for g in "ABC"),
          f"level 6, {how}: all three lions are dead")
    check(comp(objs["/Levels/Level6/Scope/Rifle"], "Weapon")["shots"] == 6, f"level 6, {how}: six shots were fired")
    icons = [objs[f"/Canvas/GamePlay/Level6/Bullets/B{i}"]["activeSelf"] for i in range(1, 8)]
    check(icons == [False] * 6 + [True], f"level 6, {how}: six bullet icons are used up, one is left: {icons}")
    check(objs["/Canvas/LevelComplete/Next"]["activeSelf"] is False, f"level 6, {how}: no Next button after the last level")

# Level 6, lost by the bullets: seven shots at nothing, a paused F that fires nothing, the eighth.
tmp, end, objs, log = play(6, "level6_out.script", 1, unlock_before=6, lost=True)
last = dumped(tmp, "dump_last_bullet")
check(last["/Canvas/GameOver"]["activeSelf"] is False, "the shot that uses the last bullet does not end the level")
paused = dumped(tmp, "dump_paused")
check(comp(paused["/Levels/Level6/Scope/Rifle"], "Weapon")["shots"] == 7 and paused["/Canvas/GameOver"]["activeSelf"] is False,
      "F pressed while paused fires nothing")
check(comp(objs["/Levels/Level6/Scope/Rifle"], "Weapon")["lastHit"] == "/Ground",
      "the shots went into the ground before the lions were out")
check(not any(objs[f"/Canvas/GamePlay/Level6/Bullets/B{i}"]["activeSelf"] for i in range(1, 8)), "every bullet icon is used up")
check(text_of(objs, "/Canvas/GameOver/Reason") == "Out of bullets.", f"the game-over screen says why: {text_of(objs, '/Canvas/GameOver/Reason')!r}")

# Level 6, lost to the lions: standing on the lookout without a shot.
tmp, end, objs, log = play(6, "level6_bitten.script", 2, unlock_before=6, lost=True)
check(comp(objs["/Player"], "Health")["isDead"] is True, "the lions bit the player down")
check(text_of(objs, "/Canvas/GameOver/Reason") == "The lions got you.",
      f"the game-over screen says why: {text_of(objs, '/Canvas/GameOver/Reason')!r}")

# Buildings, people, trees and machines are solid: the player, put somewhere facing north
# (as every level starts) and walking on with W held, stops in front of them. Each case: what
# is in the way, the level, where the player is put (none: the level's start), how long W is
# held, and the z the player must end between.
solid_cases = [
    ("the office, from level 1's start (its front stands at z 22.4)", 1, None, 14, 21, 22.4),
    ("the foreman in front of the office (at z 21.5)", 1, (3.2, 0, 17), 3, 20, 21.2),
    ("the harbour crane's west leg (its bogie from z 62)", 1, (20, 0, 56), 3, 60.5, 62),
    ("level 4's travelling crane, its west leg (its bogie from z 16)", 4, (-15, 0, 11), 3, 14.5, 16),
    ("that crane's machinery house, on its east leg (from z 18.9)", 4, (17.3, 0, 13), 3, 17.5, 18.9),
    ("the hull on level 3's slipway, turned across it (its side from z 46.3)", 3, (0, 0, 42), 3, 45, 46.3),
    ("an acacia's trunk (at z 30)", 6, (-14, 0, 26), 3, 28.5, 29.5),
    ("the lookout tower (its posts from z 12.6)", 6, (-3.6, 0, 8), 3, 11, 12.6),
]
for what, level, put, seconds, low, high in solid_cases:
    tmp = run_folder([("level", level), ("levelUnlock", 6), ("Tutorial", 1)])
    lines = ["wait 1"] + ([f"place /Player {put[0]} {put[1]} {put[2]}"] if put else []) + \
            ["key W down", f"wait {seconds}", "key W up", "quit"]
    open(os.path.join(tmp, "run.script"), "w").write("\n".join(lines) + "\n")
    p = subprocess.run([shipyard, "--headless", "--content", content, "--scene", "Gameplay", "--prefs", os.path.join(tmp, "prefs.db"),
                        "--script", os.path.join(tmp, "run.script"), "--dump", os.path.join(tmp, "dump.json"), "--seed", "7"],
                       capture_output=True, text=True, timeout=120)
    if check(p.returncode == 0, f"walking into {what}: the run exits 0 (got {p.returncode}: {p.stderr})"):
        player = next(o for o in json.load(open(os.path.join(tmp, "dump.json")))["objects"] if o["path"] == "/Player")
        check(low < player["position"][2] < high, f"{what} stops the player: {player['position']}")

# The same levels on the other screens players have: 4:3 and 19.5:9. Nothing the player taps
# may overlap, lie off the screen or under the banner at any of the moments checked.
for size in ("1024x768", "2340x1080"):
    for level, script, reports, lost in ((1, "level1.script", 5, False), (2, "level2.script", 4, False),
                                         (3, "level3.script", 4, False), (4, "level4.script", 3, False),
                                         (5, "level5.script", 7, False), (6, "level6.script", 5, False),
                                         (6, "level6_out.script", 1, True)):
        play(level, script, reports, unlock_before=6, lost=lost, size=size)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
