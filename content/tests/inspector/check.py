#!/usr/bin/env python3
"""The inspector as a designer uses it, in the real window under Xvfb with X input (xdotool):
F1 opens it over the game; a press on a panel does not reach the game's button under it; an
object found by the search has a field of its component typed in, and the next picture shows
the change; Save writes just that change into the scene file; F1 closes it and the same press
reaches the game again. --inspect starts with it open; without a window it is refused in one
line; its pause holds the world. Skipped (exit 77) without xvfb-run or xdotool.

The panels stand where they first open, laid out by Dear ImGui's default style in a window of
1280x720 points: "Game" at (10, 10) 300x330, "Hierarchy" at (10, 350) 300x360, "Object" at
(850, 10) 420x700. The points pressed below are in those panels' rows."""
import filecmp, os, shutil, signal, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pictures import read_png

shipyard, mode = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
fixture = os.path.join(here, "yard")
failures = []
SKIP = 77

# The fixture's screen (1280x720), in window points from the top-left.
UNDER = (150, 650)         # the blue button along the left edge, under the hierarchy panel's empty part
OBJECT_EMPTY = (1100, 650) # the object panel's empty part
SIGN = (640, 360)          # the red sign in the middle, clear of every panel
FLAG = (640, 660)          # the green flag the blue button switches off
BLUE, RED, GREEN, YELLOW, GREY = (51, 128, 230), (230, 26, 26), (26, 204, 51), (230, 230, 26), (77, 77, 77)
# Rows of the panels (see the docstring).
SEARCH = (160, 386)        # the hierarchy's search box
SEARCHED_ROW = (100, 441)  # the second row under the scene's name when the search finds one object under a root
COLOUR_G = (950, 224)      # the selected object's first component's first field, a colour: its green box
SAVE = (100, 305)          # "Save to the scene files"
PAUSE = (27, 47)           # the inspector's pause


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def near(a, b, tolerance=12):
    return a is not None and all(abs(x - y) <= tolerance for x, y in zip(a, b))


def dark(c):
    return c is not None and max(c) < 80


class Game:
    """The game in a window, a script taking a snapshot every fifth of a second, X input sent to it."""

    def __init__(self, tmp, content, extra=()):
        self.shots = os.path.join(tmp, "shots")
        os.makedirs(self.shots)
        script = os.path.join(tmp, "shots.script")
        with open(script, "w") as f:
            for i in range(600):
                f.write(f"wait 0.2\nsnapshot {os.path.join(self.shots, f'{i:04d}.png')}\n")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        self.process = subprocess.Popen([shipyard, "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
                                         "--script", script, "--log", os.path.join(tmp, "log.txt"), *extra],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.window = None
        for _ in range(300):
            p = subprocess.run(["xdotool", "search", "--name", "Shipyard"], capture_output=True, text=True)
            if p.returncode == 0 and p.stdout.split():
                self.window = p.stdout.split()[0]
                break
            time.sleep(0.1)
        self.picture()   # the first frames are drawn

    def latest(self):
        names = [int(n[:4]) for n in os.listdir(self.shots) if n.endswith(".png")]
        return max(names, default=-1)

    def picture(self, name=None, timeout=60):
        """A picture drawn after everything sent so far was taken in: two snapshots on (the one
        being written may have been drawn before), read once the one after it is begun. Kept
        as NAME.png beside the shots, to look at when a check fails."""
        want = self.latest() + 2
        deadline = time.monotonic() + timeout
        while self.latest() < want + 1:
            if time.monotonic() > deadline or self.process.poll() is not None:
                return None
            time.sleep(0.05)
        for n in os.listdir(self.shots):
            if int(n[:4]) < want:
                os.remove(os.path.join(self.shots, n))
        shot = os.path.join(self.shots, f"{want:04d}.png")
        if name:
            shutil.copy(shot, os.path.join(os.path.dirname(self.shots), name + ".png"))
        w, h, rows = read_png(shot)
        return Picture(w, h, rows)

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], check=False, capture_output=True)

    def click(self, at, ctrl=False):
        self.xdo("mousemove", "--window", self.window, str(at[0]), str(at[1]))
        time.sleep(0.1)
        # Ctrl goes down and up around the click in far less than a frame: the panels still
        # see the click made with it.
        self.xdo(*(["keydown", "ctrl", "click", "1", "keyup", "ctrl"] if ctrl else ["click", "1"]))

    def key(self, name):
        # A tap quicker than a frame, which the panels must still see.
        self.xdo("key", "--delay", "0", name)

    def still(self, quiet=1.5, timeout=15):
        """Whether the snapshots stop coming (the world runs no frame) within `timeout` s."""
        deadline, seen, since = time.monotonic() + timeout, self.latest(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            if self.latest() != seen:
                seen, since = self.latest(), time.monotonic()
            elif time.monotonic() - since >= quiet:
                return True
        return False

    def type(self, text):
        self.xdo("type", "--delay", "30", text)

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            out, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
        return self.process.returncode, err


class Picture:
    def __init__(self, w, h, rows):
        self.w, self.h, self.rows = w, h, rows

    def at(self, p):
        x, y = p
        row = self.rows[y]
        return tuple(row[x * 4:x * 4 + 3])


def designer(tmp):
    content = os.path.join(tmp, "content")
    shutil.copytree(fixture, content)
    scene = os.path.join(content, "scenes", "Yard.json")
    recording = os.path.join(tmp, "session.recording")
    game = Game(tmp, content, ["--record", recording])
    if game.window is None:
        status, err = game.end()
        check(False, f"the window opened under Xvfb (the run ended {status}: {err.strip()})")
        return
    before = game.picture("before")
    check(before is not None and near(before.at(UNDER), BLUE) and near(before.at(SIGN), RED),
          f"the game shows its button and sign: {before and (before.at(UNDER), before.at(SIGN))}")

    game.key("F1")
    shown = game.picture("f1")
    check(shown is not None and dark(shown.at(UNDER)) and dark(shown.at(OBJECT_EMPTY)),
          f"F1: the hierarchy and object panels stand over the game: {shown and (shown.at(UNDER), shown.at(OBJECT_EMPTY))}")
    check(shown is not None and near(shown.at(SIGN), RED), "the game goes on being drawn between the panels")

    game.click(UNDER)
    pressed = game.picture("pressed")
    check(pressed is not None and near(pressed.at(FLAG), GREEN),
          f"a press on a panel does not reach the game's button under it: the flag stays ({pressed and pressed.at(FLAG)})")

    game.click(SEARCH)
    game.picture("search")   # typed once the box shows it has the focus, as a person does
    game.type("Sign")
    game.picture("searched")
    game.click(SEARCHED_ROW)
    game.picture("selected")
    game.click(COLOUR_G, ctrl=True)   # ctrl+click: type the number
    game.picture("typing")
    game.type("0.9")
    game.key("Return")
    changed = game.picture("changed")
    check(changed is not None and near(changed.at(SIGN), YELLOW),
          f"the sign's colour typed in shows in the next picture: {changed and changed.at(SIGN)}")
    check(filecmp.cmp(scene, os.path.join(fixture, "scenes", "Yard.json"), shallow=False),
          "nothing is written before Save")

    game.click(SAVE)
    game.picture("saved")
    original = open(os.path.join(fixture, "scenes", "Yard.json")).read().splitlines()
    saved = open(scene).read().splitlines()
    differing = [(a, b) for a, b in zip(original, saved) if a != b]
    check(len(original) == len(saved) and len(differing) == 1 and
          differing[0][1] == differing[0][0].replace("[0.9, 0.1, 0.1, 1]", "[0.9, 0.9, 0.1, 1]"),
          f"Save wrote just the sign's colour into the scene file: {differing or saved[:40]}")

    # Paused, the world runs no frame: the script's waits stand still, so no snapshot comes.
    game.click(PAUSE)
    check(game.still(), f"the inspector's pause holds the world: the snapshots stop (at {game.latest()})")
    game.click(PAUSE)
    check(game.picture("resumed") is not None, "unpaused, the world runs on")

    game.key("F1")
    game.click(UNDER)
    closed = game.picture("closed")
    check(closed is not None and near(closed.at(UNDER), BLUE) and near(closed.at(FLAG), GREY),
          f"closed with F1: the panels are gone and the same press reaches the button: {closed and (closed.at(UNDER), closed.at(FLAG))}")
    status, err = game.end()
    check(status == 0, f"the windowed run ends cleanly (got {status}: {err.strip()})")

    # What reached the game, as its recording has it: the one press made with the inspector
    # closed, and no key: not F1, nor what was typed into the search and the number.
    lines = open(recording).read().splitlines() if os.path.exists(recording) else []
    presses = [l for l in lines if " touch down " in l]
    check(len(presses) == 1 and presses[0].endswith(f"{UNDER[0]} {720 - UNDER[1]} on /Canvas/Under"),
          f"the game got one press, the one with the inspector closed: {presses}")
    keys = {l.split()[3] for l in lines if l.startswith("at ") and l.split()[2] == "key"}
    check(not keys, f"no key typed into the panels reached the game: {sorted(keys)}")


def started_open(tmp):
    game = Game(tmp, fixture, ["--inspect"])
    if game.window is None:
        status, err = game.end()
        check(False, f"the window opened under Xvfb with --inspect (the run ended {status}: {err.strip()})")
        return
    shown = game.picture()
    check(shown is not None and dark(shown.at(UNDER)) and near(shown.at(SIGN), RED),
          f"--inspect: the panels are open from the start: {shown and (shown.at(UNDER), shown.at(SIGN))}")
    status, err = game.end()
    check(status == 0, f"the --inspect run ends cleanly (got {status}: {err.strip()})")


def refused(tmp):
    for args, env, why in [(["--headless"], os.environ, "cannot go with --headless"),
                           ([], {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")},
                            "--inspect needs a window: no display")]:
        p = subprocess.run([shipyard, "--inspect", "--content", fixture, "--prefs", os.path.join(tmp, "prefs.db"),
                            "--promo-host", "http://promo.localhost", "--max-seconds", "1", *args], capture_output=True, text=True, timeout=60, env=env)
        lines = p.stderr.strip().splitlines()
        check(p.returncode == 2 and len(lines) == 1 and why in lines[0],
              f"--inspect {' '.join(args)} without a window: exit 2 and one line about {why!r} (got {p.returncode}: {p.stderr!r})")


if mode == "window":
    if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
        print("SKIP: xvfb-run and xdotool are needed (Debian packages xvfb, xdotool)")
        sys.exit(SKIP)
    tmp = tempfile.mkdtemp(prefix="shipyard-inspector-")
    refused(tmp)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    p = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", sys.executable, os.path.abspath(__file__),
                        shipyard, "inside", tmp], env=env, timeout=300)
    for f in failures:
        print("FAIL:", f)
    ok = not failures and p.returncode == 0
    print(f"inspector: {'ok' if ok else 'failed'} (files in {tmp})")
    sys.exit(0 if ok else 1)

# Inside the X server xvfb-run started.
tmp = sys.argv[3]
for name, part in [("designer", designer), ("open", started_open)]:
    os.makedirs(os.path.join(tmp, name))
    part(os.path.join(tmp, name))
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
