#!/usr/bin/env python3
"""Record and replay. `headless`: the whole demo journey and a level played by held keys, mouse
look and drags are recorded with --record and replayed by `shipyard --headless --script`, to the
same dump and the same trace; a recording reads as an editable script; an edited recording that
goes off the path stops at its line; a replay starts from the recorded preferences and leaves
the player's own save alone. `window`: the real window under Xvfb, played with synthetic X input
(xdotool), recorded and replayed headless to the same dump; F12 saves the recent past as a
recording that replays (skipped, exit 77, without xvfb-run or xdotool)."""
import json, os, re, shutil, signal, sqlite3, subprocess, sys, tempfile, time

shipyard, mode = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []
SKIP = 77


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def run(args, env=None, timeout=120):
    return subprocess.run([shipyard] + args, capture_output=True, text=True, timeout=timeout, env=env)


def trace_lines(path):
    """The trace without what the wall clock and the machine decide (resident memory)."""
    lines = []
    for line in open(path):
        event = json.loads(line)
        event.pop("residentKiB", None)
        lines.append(event)
    return lines


def same_run(original, replay, what):
    """The replay ends in the same state: dump (objects, fields, prefs) and trace."""
    a, b = json.load(open(original["dump"])), json.load(open(replay["dump"]))
    if not check(a == b, f"{what}: the replay's dump is the original's"):
        for key in a:
            if a[key] != b.get(key) and key != "objects":
                failures.append(f"  {key}: {a[key]!r} vs {b.get(key)!r}")
        objects = {o["path"]: o for o in b.get("objects", [])}
        for o in a.get("objects", []):
            if objects.get(o["path"]) != o:
                failures.append(f"  first differing object: {o['path']}")
                break
    ta, tb = trace_lines(original["trace"]), trace_lines(replay["trace"])
    if not check(ta == tb, f"{what}: the replay's trace is the original's ({len(ta)} and {len(tb)} lines)"):
        for x, y in zip(ta, tb):
            if x != y:
                failures.append(f"  first differing trace line: {x} vs {y}")
                break


def files(tmp, name):
    return {k: os.path.join(tmp, f"{name}.{k}") for k in ("dump", "trace", "log")}


def outputs(f):
    return ["--dump", f["dump"], "--trace", f["trace"], "--log", f["log"]]


def prefs_db(path, values):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", list(values.items()))
    db.commit()
    db.close()


def replay(tmp, recording, name, env=None):
    f = files(tmp, name)
    p = run(["--headless", "--content", content, "--script", recording] + outputs(f), env=env)
    check(p.returncode == 0, f"{name}: the replay exits 0 (got {p.returncode}: {p.stderr.strip()})")
    return f


def headless():
    tmp = tempfile.mkdtemp(prefix="shipyard-replay-")
    home = os.path.join(tmp, "home")   # where the player's own save would be
    os.makedirs(home)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))

    # The whole journey, from the consent gate to the menu again.
    demo, demo_rec = files(tmp, "demo"), os.path.join(tmp, "demo.recording")
    p = run(["--headless", "--content", content, "--prefs", os.path.join(tmp, "demo.db"), "--script",
             os.path.join(content, "demo.script"), "--record", demo_rec] + outputs(demo), env=env)
    check(p.returncode == 0, f"the recorded demo exits 0 (got {p.returncode}: {p.stderr.strip()})")
    same_run(demo, replay(tmp, demo_rec, "demo-replay", env), "the demo journey")
    text = open(demo_rec).read()
    check(text.splitlines()[1:3] == ["options --seed 1 --size 1280x720 --fps 60", "date " + text.split("date ")[1][:10]],
          f"the recording starts with the options and the date it ran with: {text.splitlines()[:4]}")
    check("prefs {}" in text.splitlines(), "a first start records empty preferences")
    check(re.search(r'^# frame \d+: scene "Gameplay"$', text, re.M) is not None, "each scene change is a comment line")
    check(re.search(r"^at \d+ touch down 1 640 \d+ past-ad on /Canvas/Consent/Continue$", text, re.M) is not None,
          "a click reads as a touch on the element it landed on")
    check(re.search(r"^at \d+ reply \d+   # http://promo\.localhost/", text, re.M) is not None,
          "the promotion feeds' replies are pinned to their frames, with their URLs")
    check(not os.path.exists(os.path.join(home, "data", "shipyard")), "no replay touched the player's own save")

    # A level by held keys, mouse look and a drag, from stored progress.
    level_db = os.path.join(tmp, "level.db")
    prefs_db(level_db, {"level": 1, "levelUnlock": 3, "PolicyAgreed": 1, "Tutorial": 1})
    walk, walk_rec = files(tmp, "walk"), os.path.join(tmp, "walk.recording")
    p = run(["--headless", "--content", content, "--scene", "Gameplay", "--prefs", level_db, "--seed", "11",
             "--script", os.path.join(here, "walk.script"), "--record", walk_rec] + outputs(walk), env=env)
    check(p.returncode == 0, f"the recorded walk exits 0 (got {p.returncode}: {p.stderr.strip()})")
    text = open(walk_rec).read()
    for pattern, what in [(r"^options --seed 11 --size 1280x720 --fps 60 --scene Gameplay$", "the start scene and seed"),
                          (r'^prefs \{"PolicyAgreed":1,"Tutorial":1,"level":1,"levelUnlock":3\}$', "the progress it began from"),
                          (r"^at \d+ key W down$", "a held key"), (r'^at \d+ axis "Mouse X" 3$', "a look axis, quoted"),
                          (r"^at \d+ touch move \d+ [\d.]+ [\d.]+ -?[\d.]+ -?[\d.]+$", "a drag's steps"),
                          (r"^at \d+ call /GameManager GameManager\.btn_pause$", "a script's call"),
                          (r"^at \d+ place /Player 0 0 20$", "a script's place")]:
        check(re.search(pattern, text, re.M) is not None, f"the walk's recording has {what}: /{pattern}/")
    walked = json.load(open(walk["dump"]))
    player = next((o for o in walked["objects"] if o["path"] == "/Player"), None)
    check(player is not None and player["position"] != [0, 0, 0], "the held keys moved the player")
    same_run(walk, replay(tmp, walk_rec, "walk-replay", env), "the walk")
    check(not os.path.exists(os.path.join(home, "data", "shipyard")), "the replay of stored progress kept to memory")

    # Edited off the path: a touch that lands elsewhere stops the replay at its line.
    lines = open(demo_rec).read().splitlines()
    at = next(i for i, l in enumerate(lines) if "on /Canvas/MainMenu/Play" in l)
    lines[at] = re.sub(r"(touch down \d+) \S+ \S+", r"\1 40 40", lines[at])   # the bottom-left corner
    edited = os.path.join(tmp, "edited.recording")
    open(edited, "w").write("\n".join(lines) + "\n")
    f = files(tmp, "edited")
    p = run(["--headless", "--content", content, "--script", edited] + outputs(f), env=env)
    check(p.returncode == 1, f"an off-path replay exits 1 (got {p.returncode})")
    check(re.search(rf"^script {re.escape(edited)}:{at + 1}: touch down at 40 40: expected to land on /Canvas/MainMenu/Play, "
                    r"landed on \S+ \(frame \d+\)$", p.stderr, re.M) is not None,
          f"it names the line, what it expected and the frame: {p.stderr.strip()}")
    # A recording whose frames have already passed when a line comes stops there too.
    lines = open(demo_rec).read().splitlines()
    late = next(i for i, l in enumerate(lines) if l.startswith("at ") and " touch " in l)
    lines.insert(late, "wait 30")
    open(edited, "w").write("\n".join(lines) + "\n")
    p = run(["--headless", "--content", content, "--script", edited] + outputs(f), env=env)
    check(p.returncode == 1 and f"{edited}:{late + 2}: at " in p.stderr and "the run is already at frame" in p.stderr,
          f"a line whose frame has passed stops the replay: {p.returncode} {p.stderr.strip()}")
    return tmp


def window():
    xvfb, xdotool = shutil.which("xvfb-run"), shutil.which("xdotool")
    if not xvfb or not xdotool:
        print("SKIP: xvfb-run and xdotool are needed (Debian packages xvfb, xdotool)")
        sys.exit(SKIP)
    tmp = tempfile.mkdtemp(prefix="shipyard-replay-window-")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_AUDIODRIVER"] = "dummy"
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    played, recording = files(tmp, "window"), os.path.join(tmp, "window.recording")
    prefs = os.path.join(tmp, "prefs.db")
    # The game in a window under Xvfb; a driver inside the same X server plays it with X input.
    driver = os.path.join(tmp, "drive.sh")
    open(driver, "w").write(f"""#!/bin/sh
"{shipyard}" --content "{content}" --prefs "{prefs}" --record "{recording}" {' '.join(outputs(played))} --max-seconds 40 &
game=$!
for i in $(seq 1 100); do xdotool search --name Shipyard >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1.5
# The consent screen's Continue (640, 280 from the bottom-left of 1280x720: y 440 from the top).
xdotool mousemove 640 440 click 1
sleep 5
xdotool mousemove 600 300 mousedown 1 mousemove 640 320 mousemove 700 330 mouseup 1
xdotool key w key a
sleep 1
xdotool key F12
sleep 1
kill -TERM $game
wait $game
""")
    os.chmod(driver, 0o755)
    p = subprocess.run([xvfb, "-a", "-s", "-screen 0 1280x720x24", driver], capture_output=True, text=True, timeout=120, env=env)
    check(p.returncode == 0, f"the windowed run ends cleanly (got {p.returncode}: {p.stderr.strip()})")
    if not check(os.path.exists(recording) and os.path.exists(played["dump"]), "the window wrote its recording and dump"):
        return tmp
    text = open(recording).read()
    check(re.search(r"^frame-times( [\d.e-]+){1,10}$", text, re.M) is not None, "a window's frame times are recorded")
    check(re.search(r"^at \d+ touch down 0 640 280 on /Canvas/Consent/Continue$", text, re.M) is not None,
          f"the mouse's click reads as a touch on the consent button: {[l for l in text.splitlines() if 'touch' in l][:3]}")
    same_run(played, replay(tmp, recording, "window-replay"), "the window's session")
    saved = [os.path.join(tmp, "recordings", n) for n in sorted(os.listdir(os.path.join(tmp, "recordings")))] \
        if os.path.isdir(os.path.join(tmp, "recordings")) else []
    if check(len(saved) == 1, f"F12 saved one recording beside the preferences: {saved}"):
        replay(tmp, saved[0], "f12-replay")
    return tmp


tmp = window() if mode == "window" else headless()
for f in failures:
    print("FAIL:", f)
print(f"{mode}: {'ok' if not failures else str(len(failures)) + ' failed'} (files in {tmp})")
sys.exit(1 if failures else 0)
