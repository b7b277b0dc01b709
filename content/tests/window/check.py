#!/usr/bin/env python3
"""Pictures of the game. `window`: starts the real window under Xvfb, clicks through the consent
gate and takes a snapshot of what the window shows, and checks that a still scene shows the same
picture in the window as off-screen (skipped, exit 77, without xvfb-run). `headless`: snapshots
and --snapshot-every without a display, and the fall-back to headless when no display is named."""
import json, os, re, shutil, signal, sqlite3, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pictures import colours, read_png

shipyard, mode = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []
SKIP = 77


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def picture_ok(path, size, what):
    if not check(os.path.exists(path) and os.path.getsize(path) > 0, f"{what}: {path} is written and not empty"):
        return False
    try:
        w, h, rows = read_png(path)
    except ValueError as e:
        return check(False, f"{what}: {e}")
    check((w, h) == size, f"{what}: the picture is {size[0]}x{size[1]}, got {w}x{h}")
    return check(len(colours(rows)) >= 3, f"{what}: the picture is not one flat colour ({len(colours(rows))} colours)")


def run(args, env=None, timeout=60):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=env)


def script(tmp, text):
    path = os.path.join(tmp, "run.script")
    open(path, "w").write(text)
    return path


def window():
    xvfb = shutil.which("xvfb-run")
    if not xvfb:
        print("SKIP: xvfb-run is not installed (Debian package xvfb)")
        sys.exit(SKIP)
    tmp = tempfile.mkdtemp(prefix="shipyard-window-")
    shot = os.path.join(tmp, "window.png")
    s = script(tmp, f"wait 1\nclick /Canvas/Consent/Continue\nwait 1\nsnapshot {shot}\nquit\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_AUDIODRIVER"] = "dummy"   # no sound card under Xvfb; the device path still runs
    # Under the sanitizer build: the display libraries SDL loads (D-Bus, the X11 GL driver,
    # unloaded again before exit) keep small allocations for the life of the process, which
    # LeakSanitizer reports without a frame of ours. Our own code's leaks are checked by every
    # other test, the same game headless among them.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    p = run([xvfb, "-a", "-s", "-screen 0 1280x720x24", shipyard, "--content", content,
             "--prefs", os.path.join(tmp, "prefs.db"), "--script", s, "--log", os.path.join(tmp, "log.txt"),
             "--dump", os.path.join(tmp, "dump.json"), "--trace", os.path.join(tmp, "trace.jsonl")], env=env, timeout=120)
    check(p.returncode == 0, f"the windowed run exits 0 (got {p.returncode}: {p.stderr})")
    check("running headless" not in p.stderr, f"a window opened under Xvfb: {p.stderr.strip()}")
    picture_ok(shot, (1280, 720), "window snapshot")
    check(os.path.exists(os.path.join(tmp, "dump.json")), "the dump is written when the window closes")
    trace = [json.loads(l) for l in open(os.path.join(tmp, "trace.jsonl"))] if os.path.exists(os.path.join(tmp, "trace.jsonl")) else []
    loads = [e.get("index") for e in trace if e["event"] == "scene-load" and e.get("frame", 0) > 0]
    check(loads[:1] == [1], f"the click went through the consent gate: the next scene in build order is asked for: {loads}")
    db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
    agreed = db.execute("SELECT value FROM prefs WHERE key = 'PolicyAgreed'").fetchall()
    check(agreed == [(1,)], f"the agreement is stored when the window closes: {agreed}")
    closed_by_the_player(xvfb, env)
    no_sound_card(xvfb, env)
    same_picture(xvfb, env)
    return tmp


def no_sound_card(xvfb, env):
    """Without SDL_AUDIODRIVER the sound system's drivers look for a card; where there is none
    (as here) their warnings come as one line, and the game plays silent."""
    env = {k: v for k, v in env.items() if k != "SDL_AUDIODRIVER"}
    tmp = tempfile.mkdtemp(prefix="shipyard-window-sound-")
    p = run([xvfb, "-a", "-s", "-screen 0 1280x720x24", shipyard, "--content", content,
             "--prefs", os.path.join(tmp, "prefs.db"), "--script", script(tmp, "wait 0.5\nquit\n")], env=env, timeout=120)
    check(p.returncode == 0, f"the windowed run without a sound driver chosen exits 0 (got {p.returncode}: {p.stderr})")
    lines = p.stderr.strip().splitlines()
    check(len(lines) <= 1 and not any(l.startswith("ALSA lib") for l in lines),
          f"the sound device's warnings come as one line at most: {lines}")


def same_picture(xvfb, env):
    """A still scene (lit, shadowed, fogged 3D under a panel of text) drawn in the window and
    off-screen, with the same multisampling, is the same picture: the window shows the frame the
    renderer drew into its framebuffer, as an off-screen run reads it back."""
    tmp = tempfile.mkdtemp(prefix="shipyard-same-picture-")
    scene = os.path.join(here, "picture")
    shots = {}
    for mode in ("window", "headless"):
        shot = os.path.join(tmp, mode + ".png")
        s = script(tmp, f"frames 3\nsnapshot {shot}\nquit\n")
        args = [shipyard, "--content", scene, "--prefs", os.path.join(tmp, mode + ".db"), "--script", s, "--msaa", "4"]
        p = run(([xvfb, "-a", "-s", "-screen 0 1280x720x24"] + args) if mode == "window" else args + ["--headless"],
                env=env, timeout=120)
        check(p.returncode == 0, f"the {mode} picture run exits 0 (got {p.returncode}: {p.stderr})")
        if mode == "window":
            check("running headless" not in p.stderr, f"the picture's window opened: {p.stderr.strip()}")
        if picture_ok(shot, (1280, 720), f"{mode} picture"):
            shots[mode] = read_png(shot)[2]
    if len(shots) < 2:
        return
    worst, differing, total = 0, 0, 0
    for a, b in zip(shots["window"], shots["headless"]):
        for i in range(0, len(a), 4):
            d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
            worst = max(worst, d)
            differing += d > 2
            total += 1
    check(differing <= total // 1000 and worst <= 24,
          f"window and off-screen pictures match: {differing} of {total} pixels differ by more than 2, at most by {worst}")


def descendants(pid):
    """Process ids below `pid`, from /proc (xvfb-run starts the game as its grandchild)."""
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        for task in os.listdir(f"/proc/{p}/task") if os.path.isdir(f"/proc/{p}/task") else []:
            try:
                kids = [int(k) for k in open(f"/proc/{p}/task/{task}/children").read().split()]
            except OSError:
                kids = []
            found += kids
            todo += kids
    return found


def command_of(pid):
    """The process's command name, or "" once it has gone (xvfb-run's helpers come and go)."""
    try:
        return open(f"/proc/{pid}/comm").read().strip()
    except OSError:
        return ""


def closed_by_the_player(xvfb, env):
    """Closing the window (SDL turns SIGTERM into the same quit event) ends the run cleanly:
    exit 0 and the dump written, which happens after the preferences' flush."""
    tmp = tempfile.mkdtemp(prefix="shipyard-window-close-")
    trace = os.path.join(tmp, "trace.jsonl")
    run_ = subprocess.Popen([xvfb, "-a", "-s", "-screen 0 1280x720x24", shipyard, "--content", content,
                             "--prefs", os.path.join(tmp, "prefs.db"), "--trace", trace,
                             "--dump", os.path.join(tmp, "dump.json"), "--max-seconds", "60"],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    game = []
    for _ in range(200):   # up to 20 s for the window to come up and the first scene to load
        time.sleep(0.1)
        game = [p for p in descendants(run_.pid) if command_of(p) == "shipyard"]
        if game and os.path.exists(trace) and "scene-loaded" in open(trace).read():
            break
    if not check(bool(game), "the windowed game started"):
        run_.kill()
        return
    time.sleep(0.5)
    os.kill(game[0], signal.SIGTERM)
    try:
        out, err = run_.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        run_.kill()
        check(False, "the game ends within 30 s of the window closing")
        return
    check(run_.returncode == 0, f"closing the window exits 0 (got {run_.returncode}: {err})")
    check("running headless" not in err, f"a window was open: {err.strip()}")
    check(os.path.exists(os.path.join(tmp, "dump.json")), "the dump is written after the window closed")
    uptime = json.load(open(os.path.join(tmp, "dump.json")))["unscaledTime"] if os.path.exists(os.path.join(tmp, "dump.json")) else 0
    check(0 < uptime < 50, f"the run ended at the close, long before --max-seconds: {uptime}")


def headless():
    tmp = tempfile.mkdtemp(prefix="shipyard-snapshots-")
    shot, frames = os.path.join(tmp, "consent.png"), os.path.join(tmp, "frames")
    # --snapshot-every: a picture on the first frame, then one each half second.
    s = script(tmp, f"wait 2\nsnapshot {shot}\nquit\n")
    p = run([shipyard, "--headless", "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
             "--script", s, "--snapshot-every", "0.5", frames])
    check(p.returncode == 0, f"the headless run exits 0 (got {p.returncode}: {p.stderr})")
    picture_ok(shot, (1280, 720), "snapshot")
    names = sorted(os.listdir(frames)) if os.path.isdir(frames) else []
    numbers = [int(m.group(1)) for m in (re.fullmatch(r"frame-(\d{6})\.png", n) for n in names) if m]
    check(len(numbers) == len(names), f"every file is frame-NNNNNN.png: {names}")
    check(len(numbers) == 4 and all(b - a == 30 for a, b in zip(numbers, numbers[1:])),
          f"four pictures 30 frames (0.5 s at 60 fps) apart in 2 s: {numbers}")
    for n in names[:1] + names[-1:]:
        picture_ok(os.path.join(frames, n), (1280, 720), n)

    # The screen size is the picture's size.
    small = os.path.join(tmp, "small.png")
    p = run([shipyard, "--headless", "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
             "--size", "640x360", "--script", script(tmp, f"frames 2\nsnapshot {small}\n")])
    check(p.returncode == 0, f"the small run exits 0 (got {p.returncode}: {p.stderr})")
    picture_ok(small, (640, 360), "640x360 snapshot")

    # Bad --snapshot-every arguments stop the run before it starts, with one line.
    blocker = os.path.join(tmp, "a-file")
    open(blocker, "w").write("x")
    for args, why in [(["0", frames], "SECONDS > 0"), (["soon", frames], "SECONDS > 0"),
                      (["1", os.path.join(blocker, "sub")], "cannot make the folder")]:
        p = run([shipyard, "--headless", "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
                 "--snapshot-every"] + args)
        check(p.returncode == 2 and why in p.stderr and len(p.stderr.strip().splitlines()) == 1,
              f"--snapshot-every {args}: exit 2 with one line about {why!r} (got {p.returncode}: {p.stderr})")

    # A snapshot to a folder that does not exist fails the script line, and the run says so.
    p = run([shipyard, "--headless", "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
             "--script", script(tmp, f"snapshot {os.path.join(blocker, 'x.png')}\n")])
    check(p.returncode == 1 and "run.script:1:" in p.stderr, f"an unwritable snapshot fails its line: {p.returncode} {p.stderr}")

    # No display named and no --headless: one line, then the run goes on headless.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    p = run([shipyard, "--content", content, "--prefs", os.path.join(tmp, "prefs.db"), "--max-seconds", "0.5"], env=env)
    check(p.returncode == 0, f"without a display the run exits 0 (got {p.returncode}: {p.stderr})")
    check(p.stderr.strip().splitlines() == ["shipyard: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless"],
          f"one line says the run is headless: {p.stderr!r}")

    # A DISPLAY that names no server: one clear line and a headless run, not an invisible
    # window in real time (20 simulated seconds take far less than 20 real ones headless).
    free = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))
    env["DISPLAY"] = f":{free}"
    # SDL's video start-up opens D-Bus before it finds no X server; D-Bus keeps a small
    # allocation for the life of the process, which LeakSanitizer would report (see window()).
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    started = time.monotonic()
    p = run([shipyard, "--content", content, "--prefs", os.path.join(tmp, "prefs.db"), "--max-seconds", "20",
             "--dump", os.path.join(tmp, "nodisplay.json")], env=env)
    took = time.monotonic() - started
    check(p.returncode == 0, f"with a DISPLAY that names no server the run exits 0 (got {p.returncode}: {p.stderr})")
    lines = p.stderr.strip().splitlines()
    check(len(lines) == 1 and lines[0].startswith(f'shipyard: the display DISPLAY=":{free}" does not answer')
          and lines[0].endswith("; running headless"), f"one line says which display did not answer: {p.stderr!r}")
    check(took < 15, f"the run was headless, not a window in real time: {took:.1f} s for 20 simulated seconds")
    return tmp


tmp = window() if mode == "window" else headless()
for f in failures:
    print("FAIL:", f)
print(f"{mode}: {'ok' if not failures else str(len(failures)) + ' failed'} (files in {tmp})")
sys.exit(1 if failures else 0)
