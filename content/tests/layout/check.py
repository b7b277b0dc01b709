#!/usr/bin/env python3
"""Every screen of the shipped game at 16:9, 4:3 and 19.5:9 landscape (1280x720, 1024x768,
2340x1080), the settings panel from the menu and the pause screen too: each is snapshotted
and its layout checked (`check-layout`: no two tappable
elements overlap, none lies under the banner or off the screen). The shell is walked as a
player walks it, tapping each button the moment it is there; every level's screens come up
task by task as its mission shows them, then pause, level complete and game over."""
import json, os, re, sqlite3, struct, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
tmp = tempfile.mkdtemp(prefix="shipyard-layout-")
SIZES = ["1280x720", "1024x768", "2340x1080"]
CLICK = "audio/click.wav"
failures = []
# Screens whose in-level layout is still being mended: the statement panel drops in over the
# controls its task brings up. Their faults are listed, not failed; once one passes at every
# size the test fails until it is taken off this list, so the list only shrinks.
PENDING = set()
pending_faults = {}   # (walk, screen) -> faults at the sizes where it failed

def check(cond, what):
    if not cond:
        failures.append(what)

class Walk:
    """A script that names its screens: `screen(NAME)` snapshots and checks the layout."""
    def __init__(self, folder):
        self.folder, self.lines, self.screens, self.clicks = folder, [], {}, 0
    def add(self, *lines):
        self.lines += lines
    def click(self, path, sound=True):
        self.lines.append(f"click {path}")
        self.clicks += 1 if sound else 0
    def screen(self, name):
        self.lines.append(f"snapshot {os.path.join(self.folder, name + '.png')}")
        self.lines.append("try check-layout")
        self.screens[len(self.lines)] = name
    def dump(self, name):
        self.lines.append(f"dump {os.path.join(self.folder, name + '.json')}")

def run(walk, size, prefs, scene=None):
    os.makedirs(walk.folder, exist_ok=True)
    script = os.path.join(walk.folder, "run.script")
    open(script, "w").write("\n".join(walk.lines) + "\n")
    log, trace = os.path.join(walk.folder, "log.txt"), os.path.join(walk.folder, "trace.jsonl")
    args = [shipyard, "--headless", "--content", content, "--prefs", prefs, "--size", size, "--script", script,
            "--log", log, "--trace", trace, "--seed", "7"] + (["--scene", scene] if scene else [])
    p = subprocess.run(args, capture_output=True, text=True, timeout=120)
    where = os.path.basename(walk.folder)
    check(p.returncode == 0, f"{where}: the run exits 0 (got {p.returncode}: {p.stderr[-1500:]})")
    lines = open(log).read().splitlines()
    for key in PENDING:
        if where.startswith(key[0] + "-") and key[1] in walk.screens.values():
            pending_faults.setdefault(key, [])
    for l in lines:
        m = re.match(r"script .*:(\d+): tried and went on: check-layout: (.*)", l)
        if m:
            screen = walk.screens.get(int(m.group(1)), "line " + m.group(1))
            key = (where[:-len(size) - 1], screen)
            if key in PENDING: pending_faults[key].append(f"{size}: {m.group(2)}")
            else: failures.append(f"{where}: {screen}: {m.group(2)}")
        elif "tried and went on" in l:
            failures.append(f"{where}: a step of the walk failed: {l}")
    w, h = map(int, size.split("x"))
    for name in walk.screens.values():
        png = os.path.join(walk.folder, name + ".png")
        if not os.path.exists(png):
            failures.append(f"{where}: {name}: no snapshot")
            continue
        with open(png, "rb") as f:
            head = f.read(24)
        check(head[12:16] == b"IHDR" and struct.unpack(">II", head[16:24]) == (w, h),
              f"{where}: {name}: the snapshot is {size}")
    return [json.loads(l) for l in open(trace)]

def fresh_prefs(path, values=()):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?)", list(values))
    db.commit()
    db.close()
    return path

def button(dump, path):
    o = next(o for o in dump["objects"] if o["path"] == path)
    return next(c for c in o["components"] if c["type"] == "Button")

# --- The shell, from the consent gate on a fresh install to the loading screen.
for size in SIZES:
    w = Walk(os.path.join(tmp, f"shell-{size}"))
    w.add("wait 0.3"); w.screen("consent")
    w.click("/Canvas/Consent/Continue"); w.add("wait 0.5"); w.screen("splash")
    w.add("wait-scene MainMenu 10", "wait 1.5"); w.screen("menu")          # the banner has loaded
    w.click("/Canvas/MainMenu/Help"); w.add("frames 2"); w.screen("help")
    w.click("/Canvas/Help/Back"); w.click("/Canvas/MainMenu/Exit"); w.add("frames 2"); w.screen("exit")
    w.click("/Canvas/Exit/No"); w.click("/Canvas/MainMenu/Settings"); w.add("frames 2"); w.screen("settings")
    w.click("/Canvas/Settings/Rows/FrameRate/Switch"); w.add("wait 0.6"); w.screen("settings-frame-rate")
    w.click("/Canvas/Settings/Rows/FrameRate/Switch"); w.click("/Canvas/Settings/Back")
    w.click("/Canvas/MainMenu/Rate"); w.add("frames 2"); w.screen("rate")
    w.click("/Canvas/RateUs/Later"); w.click("/Canvas/MainMenu/Play"); w.add("frames 2"); w.screen("levels")
    w.click("/Canvas/LevelSelection/Next"); w.add("wait 0.3"); w.screen("levels-locked"); w.dump("locked")
    w.click("/Canvas/LevelSelection/Previous"); w.add("frames 2")
    w.click("/Canvas/LevelSelection/Play"); w.add("frames 1"); w.screen("please-wait")
    w.add("wait-scene LoadingScene 5", "wait 1"); w.screen("loading")
    trace = run(w, size, os.path.join(tmp, f"shell-{size}.db"))
    sounds = [e for e in trace if e["event"] == "sound" and e.get("clip") == CLICK]
    check(len(sounds) == w.clicks, f"shell {size}: every button tapped plays the click ({w.clicks} taps, {len(sounds)} clicks)")
    locked = os.path.join(w.folder, "locked.json")
    if os.path.exists(locked):
        d = json.load(open(locked))
        play, level2 = button(d, "/Canvas/LevelSelection/Play"), button(d, "/Canvas/LevelSelection/Scroll/Content/Page2/Level2")
        check(not play["interactable"] and play["tint"][3] < 1, f"shell {size}: Play on a locked level looks locked: {play}")
        check(not level2["interactable"] and level2["tint"][3] < 1, f"shell {size}: a locked level's button looks locked: {level2}")

# --- Each level's screens, task by task as its mission brings them up: the statement
# dropped in (with whatever the task's start switched on), then tapped away; each task is
# then reported done as many times as it needs, and the next one comes after the pause.
# Level 1 also shows the pause screen and its help; level 6 ends lost, the others complete.
G = "/Canvas/GamePlay"
STATEMENT = f"{G}/MissionSlot/Mission"
gameplay = json.load(open(os.path.join(content, "scenes", "Gameplay.json")))["objects"]
def tasks(level):
    levels = next(o for o in gameplay if o["name"] == "Levels")
    root = next(o for o in levels["children"] if o["name"] == f"Level{level}")
    return [t["count"] for t in next(c for c in root["components"] if c["type"] == "MissionAI")["objective"]]

for size in SIZES:
    for level in range(1, 7):
        w = Walk(os.path.join(tmp, f"level{level}-{size}"))
        counts = tasks(level)
        lost = level == 6
        for i, count in enumerate(counts):
            w.add("wait 2.5" if i == 0 else "wait 4.6")   # the fade in, or the pause between tasks; the drop
            w.screen(f"task{i + 1}-statement")
            w.click(STATEMENT, sound=False); w.add("wait 0.6"); w.screen(f"task{i + 1}")
            if level == 1 and i == 0:
                # Pause asks for a full-screen ad: the screen is seen once it has closed.
                w.click(f"{G}/Pause", sound=False); w.add("wait 2.8"); w.screen("paused")
                w.click("/Canvas/Pause/Help", sound=False); w.add("frames 2"); w.screen("paused-help")
                w.click("/Canvas/Help/Back", sound=False); w.add("frames 2")
                w.click("/Canvas/Pause/Settings", sound=False); w.add("frames 2"); w.screen("paused-settings")
                w.click("/Canvas/Settings/Back", sound=False); w.add("frames 2")
                w.click("/Canvas/Pause/Resume", sound=False); w.add("wait 0.6")
            if lost:
                w.add("call /GameManager GameManager.GameOver", "wait 3"); w.screen("GameOver")
                break
            for _ in range(count):
                w.add(f"call /Levels/Level{level} MissionAI.MissionDone", "frames 1")
        if not lost:
            w.add("wait 6"); w.screen("LevelComplete")   # the end's own wait, then its ad
        run(w, size, fresh_prefs(w.folder + ".db", [("level", level), ("levelUnlock", 6)]), "Gameplay")

for key in sorted(PENDING):
    faults = pending_faults.get(key)
    if faults is None: failures.append(f"{key[0]}: {key[1]}: on the pending list but never checked")
    elif not faults: failures.append(f"{key[0]}: {key[1]}: passes at every size now; take it off the pending list")
    else:
        for f in faults: print(f"pending: {key[0]}: {key[1]}: {f}")

for f in failures:
    print("FAIL:", f)
print(f"{'FAILED' if failures else 'ok'} (pictures and runs in {tmp})")
sys.exit(1 if failures else 0)
