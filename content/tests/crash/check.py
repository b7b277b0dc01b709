#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments (seeded) while it writes progress: the
fixture scene completes level after level, each completion and each Next saving the
record. After every kill the preferences file must open and hold one whole record: the
eight keys all present or all absent, the values of one save, no save lost that the run
had reported done (the trace's "prefs-flush" lines), and the next run must start from it.

The fixture's only scene is named "LoadingScene" because Next loads that scene by name,
so each Next reloads the fixture with the raised level."""
import json, os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, time

shipyard = sys.argv[1]
seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20240611
ROUNDS = 40
LEVELS = 40
SAVES = 2 * (LEVELS - 1)   # each level but the last: the unlock on completion, then Next
DEFAULTS = {"score": 0, "rateUs": 1, "control": 1, "swordSelected": 1, "sword1Unlock": 0, "sword2Unlock": 0}
KEYS = {"level", "levelUnlock"} | set(DEFAULTS)

here = os.path.dirname(os.path.abspath(__file__))
tmp = tempfile.mkdtemp(prefix="shipyard-crash-")
prefs = os.path.join(tmp, "prefs.db")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
    return cond


def record(i):
    """The record after the first i saves of the sequence; None before the first."""
    if i == 0:
        return None
    return {"level": 1 + i // 2, "levelUnlock": 1 + (i + 1) // 2, **DEFAULTS}


SCRIPT = os.path.join(tmp, "progress.script")
with open(SCRIPT, "w") as f:
    f.write("frames 2\n")
    for _ in range(LEVELS - 1):
        f.write("call /GameManager GameManager.LevelComplete\nframes 2\n"
                "call /GameManager GameManager.btn_Next\nframes 3\n")


def start(n):
    out = os.path.join(tmp, f"run{n}")
    os.makedirs(out)
    p = subprocess.Popen([shipyard, "--headless", "--content", here, "--prefs", prefs, "--script", SCRIPT,
                          "--log", os.path.join(out, "log.txt"), "--trace", os.path.join(out, "trace.jsonl")],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return p, out


def flushes(out):
    """Flushes the run reported done; a line cut short by the kill does not count."""
    path = os.path.join(out, "trace.jsonl")
    if not os.path.exists(path):
        return 0
    n = 0
    for line in open(path, encoding="utf-8", errors="replace").read().split("\n")[:-1]:
        n += json.loads(line).get("event") == "prefs-flush"
    return n


def wait_for_saves(p, out, n):
    """Until the run has reported n saves; for none, until its scene is up, two frames
    before the first save, which alone writes all eight keys of a fresh file."""
    path = os.path.join(out, "trace.jsonl")
    event = '"event":"prefs-flush"' if n else '"event":"scene-loaded"'
    while p.poll() is None:
        if os.path.exists(path) and open(path, errors="replace").read().count(event) >= max(n, 1):
            return
        time.sleep(0.001)


def first_level(out):
    path = os.path.join(out, "log.txt")
    for line in open(path).read().splitlines() if os.path.exists(path) else []:
        if line.startswith("level "):
            return int(line.split()[1])
    return None


def stored(n):
    """The stored keys and values, read from a copy so the check changes nothing."""
    if not os.path.exists(prefs):
        return {}
    copy = os.path.join(tmp, f"check{n}")
    os.makedirs(copy)
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(prefs + suffix):
            shutil.copyfile(prefs + suffix, os.path.join(copy, "prefs.db" + suffix))
    db = sqlite3.connect(os.path.join(copy, "prefs.db"))
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        check(verdict == "ok", f"kill {n}: the file is damaged: {verdict}")
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        return dict(db.execute("SELECT key, value FROM prefs")) if "prefs" in tables else {}
    finally:
        db.close()


def index_of(values):
    for i in range(SAVES + 1):
        if (record(i) or {}) == values:
            return i
    return None


def wipe():
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(prefs + suffix):
            os.remove(prefs + suffix)


# One whole run first: it must write the full sequence, and its length bounds the kill times.
began = time.monotonic()
p, out = start(0)
_, err = p.communicate(timeout=120)
duration = time.monotonic() - began
check(p.returncode == 0, f"the whole run exits 0 (got {p.returncode}: {err.decode()[-2000:]})")
check(flushes(out) == SAVES, f"the whole run saves {SAVES} times (got {flushes(out)})")
final = stored(0)
check(final == record(SAVES), f"the whole run ends with {record(SAVES)} (got {final})")

rng = random.Random(seed)
done = SAVES        # saves the file holds
killed = mid = 0    # kills, and kills that landed after some save of their run
seen = set()
for n in range(1, ROUNDS + 1):
    if done == SAVES or rng.random() < 0.4:
        wipe()
        done = 0
    p, out = start(n)
    # The moment: after a random number of this run's saves, plus a random part of the time
    # one save takes, so that kills land before, inside and after the flushes alike.
    wait_for_saves(p, out, rng.choice([0, rng.randint(0, SAVES - done)]))
    time.sleep(rng.uniform(0, duration / SAVES))
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
        killed += 1
    p.communicate(timeout=120)

    values = stored(n)
    present = KEYS & set(values)
    if not check(not present or present == KEYS, f"kill {n}: only some keys are stored: {sorted(present)}"):
        continue
    check(set(values) <= KEYS, f"kill {n}: keys nobody wrote: {sorted(set(values) - KEYS)}")
    i = index_of(values)
    if not check(i is not None, f"kill {n}: a record no save wrote: {values}"):
        continue
    reported = flushes(out)
    # Every flush the run reported is in the file; at most the one in progress is beyond.
    check(done + reported <= i <= done + reported + 1,
          f"kill {n}: holds save {i}, but {done} were stored before and the run reported {reported} more")
    level = first_level(out)
    check(level is None or level == (record(done) or {"level": 1})["level"],
          f"kill {n}: the run started at level {level}, not at the stored record's")
    mid += reported > 0 and p.returncode != 0
    seen.add(i)
    done = i

corrupt = [f for f in os.listdir(tmp) if ".corrupt-" in f]
check(not corrupt, f"the game found the file broken and moved it aside: {corrupt}")
check(killed >= ROUNDS // 2, f"most rounds end in a kill (only {killed} of {ROUNDS} did)")
check(mid >= ROUNDS // 4, f"enough kills land while progress is being written (only {mid})")

if failures:
    print(f"progress crash safety (seed {seed}, files in {tmp}):")
    for f in failures:
        print("  FAIL:", f)
    sys.exit(1)
shutil.rmtree(tmp)
print(f"progress crash safety: {killed} kills, {mid} mid-progress, {len(seen)} distinct saves found whole (seed {seed})")
