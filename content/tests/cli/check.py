#!/usr/bin/env python3
"""The shipyard command as users of command-line tools expect it: one line and exit status 2
for every bad argument, --version, help with the defaults, --verbose lines that reach a pipe
as they happen; and `make run` building the game alone, the README's examples with their own
preferences file."""
import os, select, subprocess, sys, tempfile, time

shipyard = sys.argv[1]
content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenario")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(*args):
    return subprocess.run([shipyard, *args], capture_output=True, text=True, timeout=60)


# Bad arguments: exit 2, nothing on standard output, one line on standard error naming it.
for args, named in [(["--bogus"], "--bogus"), (["--fps", "0"], "--fps"), (["--seed", "abc"], "--seed"),
                    (["--platform", "xbox"], "--platform"), (["--size", "big"], "--size"),
                    (["--max-seconds", "-2"], "--max-seconds"), (["--snapshot-every", "0", "x"], "--snapshot-every")]:
    p = run("--headless", "--content", content, *args)
    lines = p.stderr.strip().splitlines()
    check(p.returncode == 2 and len(lines) == 1 and named in lines[0] and not p.stdout,
          f"{' '.join(args)}: exit 2 and one line naming {named} (got {p.returncode}: {p.stderr!r})")

p = run("--version")
check(p.returncode == 0 and p.stdout.startswith("shipyard ") and len(p.stdout.splitlines()) == 1,
      f"--version prints one line and exits 0 (got {p.returncode}: {p.stdout!r} {p.stderr!r})")
p = run("--help")
check(p.returncode == 0 and "--fps N=60" in p.stdout and "--content DIR=content" in p.stdout,
      f"--help shows the defaults (got {p.returncode}: {p.stdout!r})")
p = run("edit", "--help")
check(p.returncode == 0 and all(a in p.stdout for a in ("SCENEFILE", "PATH", "OPERATION", "ARG")),
      f"edit --help lists its arguments (got {p.returncode}: {p.stdout!r})")

# --verbose into a pipe: the first lines arrive while the run is still going, not at its end.
# The run is long enough (years of simulated time) that it is still going when they are read.
tmp = tempfile.mkdtemp(prefix="shipyard-cli-")
game = subprocess.Popen([shipyard, "--headless", "--content", content, "--prefs", os.path.join(tmp, "prefs.db"),
                         "--promo-host", "http://127.0.0.1:9", "--verbose", "--max-seconds", "1e9"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
try:
    ready, _, _ = select.select([game.stdout], [], [], 20)
    first = os.read(game.stdout.fileno(), 4096).decode() if ready else ""
    still_running = game.poll() is None
    check(bool(first) and still_running,
          f"a piped --verbose run prints as it goes (read {first!r}; still running: {still_running})")
    check('scene "Yard" loaded' in first, f"the first line is the scene's arrival: {first!r}")
finally:
    game.kill()
    game.wait()

# The build: a first `make run` builds the game alone; `make test` builds everything.
root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
def make_n(target):
    p = subprocess.run(["make", "-n", "-C", root, target, "BUILD=build-dry", "JOBS=1"], capture_output=True, text=True)
    return [l for l in p.stdout.splitlines() if l.startswith("cmake --build")]
check(make_n("run") == ["cmake --build build-dry -j 1 --target shipyard"], f"make run builds the game only: {make_n('run')}")
check(make_n("test") == ["cmake --build build-dry -j 1"], f"make test builds everything: {make_n('test')}")

# The README's headless examples keep their progress apart from the player's real save.
for line in open(os.path.join(root, "README.md")):
    if "shipyard --headless" in line:
        check("--prefs" in line, f"the README example has a --prefs of its own: {line.strip()}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
