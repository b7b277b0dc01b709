#!/usr/bin/env python3
"""A run stopped by SIGTERM or SIGINT ends as closing the window does: the preferences are
flushed (the tutorial's "Tutorial" key is stored without a flush of its own), --dump is
written and the status is 0. A --dump, --trace or --log that cannot be written in
full (the disk is full: /dev/full) ends the run with status 1 and a line naming the file."""
import json, os, signal, sqlite3, subprocess, sys, tempfile, time

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
tmp = tempfile.mkdtemp(prefix="shipyard-stop-")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


SCRIPT = os.path.join(tmp, "stop.script")
with open(SCRIPT, "w") as f:
    # Completes the tutorial, which stores its key and leaves the flush to the end of the
    # run, then runs far more frames than the test waits for (headless frames take
    # microseconds here).
    f.write("frames 2\ncall /Tutorial Tutorial.TutorialComplete\nframes 100000000000\n")

for sig in (signal.SIGTERM, signal.SIGINT):
    name = signal.Signals(sig).name
    out = os.path.join(tmp, name)
    os.makedirs(out)
    prefs, dump, trace = (os.path.join(out, n) for n in ("prefs.db", "dump.json", "trace.jsonl"))
    p = subprocess.Popen([shipyard, "--headless", "--content", here, "--prefs", prefs, "--script", SCRIPT,
                          "--dump", dump, "--trace", trace], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # The call comes two frames after the scene is up; give it a moment beyond that.
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not (os.path.exists(trace) and "scene-loaded" in open(trace).read()):
        time.sleep(0.01)
    time.sleep(0.5)
    check(p.poll() is None, f"{name}: the run is still going when the signal is sent")
    p.send_signal(sig)
    try:
        _, err = p.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        _, err = p.communicate()
        failures.append(f"{name}: the run did not end within 30 s of the signal")
        continue
    check(p.returncode == 0, f"{name}: status 0, got {p.returncode}: {err.decode()[-500:]}")
    try:
        with open(dump) as f:
            check("Stop" in json.load(f)["scenes"], f"{name}: the dump shows the scene")
    except (OSError, ValueError) as e:
        failures.append(f"{name}: no readable dump: {e}")
    db = sqlite3.connect(prefs)
    stored = dict(db.execute("SELECT key, value FROM prefs"))
    db.close()
    check(stored.get("Tutorial") == 1, f"{name}: \"Tutorial\" is stored as 1, got {stored}")

# Every output that cannot be written in full: status 1 and a line that names it. The
# `try` of a call that fails logs a line, so that the log has something to write.
SHORT = os.path.join(tmp, "short.script")
with open(SHORT, "w") as f:
    f.write("frames 2\ntry call /Nothing Tutorial.TutorialComplete\nframes 2\n")
for option in ("--dump", "--trace", "--log"):
    p = subprocess.run([shipyard, "--headless", "--content", here, "--prefs", os.path.join(tmp, "full.db"),
                        "--script", SHORT, option, "/dev/full"], capture_output=True, text=True, timeout=60)
    check(p.returncode == 1, f"{option} /dev/full: status 1, got {p.returncode}")
    check("/dev/full" in p.stderr and "in full" in p.stderr,
          f"{option} /dev/full: a line naming the file, got {p.stderr[-500:]!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("stop: both signals saved and dumped; every unwritable output failed the run")
