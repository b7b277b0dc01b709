#!/usr/bin/env python3
"""Plays the demo script from build index 0 twice on one preferences file: the consent gate,
the splash, the menu, level 1 through the loading scene, Next to level 2, back to the menu.
Checks the scene order and timing, the stored progress and agreement, and the objects kept
across loads. Then the keys: Escape backs out of the menu's panels and pauses and resumes a
level, and so does P; a level in play pauses when the window loses focus."""
import json, os, sqlite3, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
tmp = tempfile.mkdtemp(prefix="shipyard-shell-")
prefs = os.path.join(tmp, "prefs.db")
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)

def run(n):
    out = os.path.join(tmp, f"run{n}")
    os.makedirs(out)
    p = subprocess.run([shipyard, "--headless", "--content", content, "--prefs", prefs,
                        "--script", os.path.join(content, "demo.script"), "--seed", "7",
                        "--log", os.path.join(out, "log.txt"), "--trace", os.path.join(out, "trace.jsonl"),
                        "--dump", os.path.join(out, "dump.json")],
                       capture_output=True, text=True, timeout=300)
    check(p.returncode == 0, f"run {n}: exits 0 (got {p.returncode}: {p.stderr[-2000:]})")
    log = open(os.path.join(out, "log.txt")).read().splitlines()
    trace = [json.loads(l) for l in open(os.path.join(out, "trace.jsonl"))]
    dump = json.load(open(os.path.join(out, "dump.json")))
    return log, trace, dump

def stored():
    db = sqlite3.connect(prefs)
    values = dict(db.execute("SELECT key, value FROM prefs"))
    db.close()
    return values

def loaded(trace):
    return [(e["name"], e["unscaledTime"]) for e in trace if e["event"] == "scene-loaded"]

def at(scenes, name, nth=0):
    return [t for s, t in scenes if s == name][nth]

JOURNEY = ["Consent", "Splash", "MainMenu", "LoadingScene", "Gameplay", "LoadingScene", "Gameplay", "MainMenu"]

for n in (1, 2):
    log, trace, dump = run(n)
    scenes = loaded(trace)
    check([s for s, _ in scenes] == JOURNEY, f"run {n}: the scenes in order: {scenes}")
    if [s for s, _ in scenes] != JOURNEY:
        continue
    if n == 1:
        check(at(scenes, "Splash") > 0.4, f"run 1: the gate waits for the continue button: {scenes}")
    else:
        check(at(scenes, "Splash") < 0.1, f"run 2: the stored agreement passes the gate at once: {scenes}")
    # The splash holds three seconds; the loading scene at least five of filling, one of waiting
    # and one of fading.
    splash = at(scenes, "MainMenu") - at(scenes, "Splash")
    check(abs(splash - 3) < 0.1, f"run {n}: the splash lasts 3 s: {splash:.2f}")
    for k in (0, 1):
        loading = at(scenes, "Gameplay", k) - at(scenes, "LoadingScene", k)
        check(7 - 0.05 <= loading < 8.6, f"run {n}: loading visit {k + 1} lasts 7 s or a little more: {loading:.2f}")
    check("Level Complete" in log, f"run {n}: level 1 completes")
    check(log.count("Dont destroy : Music") == 2, f"run {n}: the menu's keeper logs on both visits: {log.count('Dont destroy : Music')}")
    errors = [l for l in log if "error" in l.lower() or "unknown" in l.lower()]
    check(not errors, f"run {n}: no error lines: {errors}")
    # Kept across loads: one copy each of the ad manager, the remote switch, the screen keeper
    # and the menu's keeper, whatever the scenes brought along.
    roots = [o["path"] for o in dump["objects"] if o["path"].count("/") == 1]
    for kept in ("/MorvaSdk", "/MorvaServerAds", "/StayAwake", "/Music"):
        check(roots.count(kept) == 1, f"run {n}: one {kept} at the end: {roots}")
    check(dump["scenes"] == ["MainMenu"], f"run {n}: ends in the menu: {dump['scenes']}")
    statements = [e["text"] for e in trace if e["event"] == "statement"]
    check(len(statements) >= 2, f"run {n}: the levels' statements are traced: {statements}")
    sequences = [e["sequence"] for e in trace if e["event"] == "ad-sequence"]
    check(sequences.count(0) == 2, f"run {n}: each level asks for sequence 0 as it is created: {sequences}")
    values = stored()
    check(values.get("PolicyAgreed") == 1, f"run {n}: the agreement is stored: {values}")
    check(values.get("levelUnlock") == 2 and values.get("level") == 2, f"run {n}: level 2 unlocked and chosen: {values}")
    check(values.get("rateUs") == 1 + 2 * n, f"run {n}: two menu visits a run counted: {values}")

# Escape (a phone's back key) goes back from every panel, pauses the game and resumes it; P
# pauses and resumes too. Each step is a key pressed the way a player presses it.
def walk(scene, steps):
    """Runs `steps` (script lines; DUMP NAME writes a dump) from `scene`; the dumps by name."""
    out = os.path.join(tmp, f"keys-{scene}")
    os.makedirs(out, exist_ok=True)
    lines, names = [], []
    for step in steps:
        if step.startswith("DUMP "):
            names.append(step[5:])
            lines.append(f"dump {os.path.join(out, step[5:] + '.json')}")
        else:
            lines.append(step)
    open(os.path.join(out, "run.script"), "w").write("\n".join(lines) + "\n")
    p = subprocess.run([shipyard, "--headless", "--content", content, "--prefs", prefs, "--scene", scene,
                        "--script", os.path.join(out, "run.script"), "--log", os.path.join(out, "log.txt")],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"keys in {scene}: exits 0 (got {p.returncode}: {p.stderr[-1500:]})")
    dumps = {}
    for n in names:
        path = os.path.join(out, n + ".json")
        if os.path.exists(path):
            d = json.load(open(path))
            dumps[n] = {"timeScale": d["timeScale"], **{o["path"]: o["activeInHierarchy"] for o in d["objects"]}}
    return dumps

BACK = ["key Escape press", "frames 3"]
menu = walk("MainMenu", ["wait 1", *BACK, "DUMP exit", *BACK, "DUMP menu",
                         "click /Canvas/MainMenu/Play", "frames 2", *BACK, "DUMP from-levels",
                         "click /Canvas/MainMenu/Help", "frames 2", *BACK, "DUMP from-help"])
expect = {"exit": {"/Canvas/Exit": True, "/Canvas/MainMenu": True},
          "menu": {"/Canvas/Exit": False, "/Canvas/MainMenu": True},
          "from-levels": {"/Canvas/LevelSelection": False, "/Canvas/MainMenu": True},
          "from-help": {"/Canvas/Help": False, "/Canvas/MainMenu": True}}
for name, shown in expect.items():
    got = {path: menu.get(name, {}).get(path) for path in shown}
    check(got == shown, f"Escape in the menu, {name}: {got}")

PAUSE = ["key P press", "frames 3"]
game = walk("Gameplay", ["wait 2.5", *BACK, "DUMP paused", *BACK, "DUMP playing",
                         *PAUSE, "DUMP paused-by-p", *PAUSE, "DUMP playing-again",
                         "focus lost", "frames 3", "DUMP paused-by-focus", "focus gained", "frames 3", "DUMP still-paused"])
for name, paused in (("paused", True), ("playing", False), ("paused-by-p", True), ("playing-again", False),
                     ("paused-by-focus", True), ("still-paused", True)):
    d = game.get(name, {})
    got = (d.get("timeScale"), d.get("/Canvas/Pause"), d.get("/Canvas/GamePlay"))
    check(got == ((0, True, False) if paused else (1, False, True)), f"{name}: time scale, pause and game-play panels: {got}")

# Settings: switched on in the menu's panel, stored, and in force from the next start.
def readout(dump_name, d):
    return any(path == "/FrameRate" for path in d.get(dump_name, {}))
first = walk("MainMenu", ["wait 1", "click /Canvas/MainMenu/Settings", "frames 2",
                          "click /Canvas/Settings/Rows/FrameRate/Switch", "click /Canvas/Settings/Back", "frames 2",
                          "DUMP switched"])
check(readout("switched", first), f"the frame-rate readout comes up when switched on: {sorted(first.get('switched', {}))[:5]}")
check(stored().get("showFrameRate") == 1, f"the setting is stored under its own key: {stored()}")
again = walk("MainMenu", ["frames 2", "DUMP started"])
check(readout("started", again), "the stored setting holds from the start")

for f in failures:
    print("FAIL:", f)
print(f"{'FAILED' if failures else 'ok'} (runs in {tmp})")
sys.exit(1 if failures else 0)
