#!/usr/bin/env python3
"""Scenario checks through the shipyard binary: scene + script, then the exit status, log and dump."""
import json, os, subprocess, sys, tempfile

shipyard, here = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)

def run(*args, script=None):
    tmp = tempfile.mkdtemp(prefix="shipyard-scenario-")
    cmd = [shipyard, "--headless", "--content", here, "--prefs", os.path.join(tmp, "prefs.db"),
           "--log", os.path.join(tmp, "log.txt"), "--dump", os.path.join(tmp, "dump.json"),
           "--trace", os.path.join(tmp, "trace.jsonl"), *args]
    if script:
        text = open(os.path.join(here, script)).read().replace("DUMP_AT_ONE", os.path.join(tmp, "dump1.json"))
        path = os.path.join(tmp, "run.script")
        open(path, "w").write(text)
        cmd += ["--script", path]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    return p, tmp

# A scripted run from build index 0: the dump shows the moved object and the clocks.
p, tmp = run(script="place.script")
check(p.returncode == 0, f"place.script exits 0 (got {p.returncode}: {p.stderr})")
if p.returncode == 0:
    d1 = json.load(open(os.path.join(tmp, "dump1.json")))
    objs = {o["path"]: o for o in d1["objects"]}
    check(d1["scenes"] == ["Yard"], f"scene Yard loaded, got {d1['scenes']}")
    check(objs["/Hull"]["position"] == [5, 1, 0], f"/Hull placed at 5 1 0, got {objs['/Hull']['position']}")
    deck = objs["/Hull/Deck"]
    check([round(v, 4) for v in deck["position"]] == [5, 2, 0], f"child follows parent, got {deck['position']}")
    check(round(deck["rotation"][1], 3) == 90, f"deck yaw 90, got {deck['rotation']}")
    check(objs["/Hull/Crate"]["activeSelf"] is False and objs["/Hull/Crate"]["activeInHierarchy"] is False,
          "inactive crate stays inactive")
    cam = [c for c in objs["/Main Camera"]["components"] if c["type"] == "Camera"][0]
    check(cam["fieldOfView"] == 50, f"camera field of view from the scene, got {cam}")
    check(d1["frame"] == 62 and abs(d1["unscaledTime"] - 62 / 60) < 1e-9, f"frames 2 + wait 1 = 62 frames, got {d1['frame']}")
    end = json.load(open(os.path.join(tmp, "dump.json")))
    check(end["frame"] == 92, f"the end dump comes after the last wait (92 frames), got {end['frame']}")
    trace = [json.loads(l) for l in open(os.path.join(tmp, "trace.jsonl"))]
    check(any(t["event"] == "scene-loaded" and t["name"] == "Yard" for t in trace), "trace has scene-loaded Yard")

# A broken scene: one clear line per mistake, a non-zero exit, nothing run.
p, tmp = run("--scene", "Broken", "--max-seconds", "1")
check(p.returncode != 0, "a broken scene exits non-zero")
log = open(os.path.join(tmp, "log.txt")).read()
check('scenes/Broken.json: /objects/0/components/0/mesh: expected one of "box"' in log, f"the loader names the bad value: {log!r}")

# A bad script command at run time names its line and ends the run non-zero.
p, tmp = run(script="bad.script")
check(p.returncode == 1, f"a failing script line exits 1 (got {p.returncode})")
log = open(os.path.join(tmp, "log.txt")).read()
check("run.script:2: place: no object at \"/Nowhere\"" in log, f"the failing line is named: {log!r}")

# Bad arguments: one line, non-zero.
p = subprocess.run([shipyard, "--headless", "--content", here, "--size", "big"], capture_output=True, text=True)
check(p.returncode != 0 and "--size" in p.stderr, f"bad --size is refused: {p.stderr!r}")

# A bad --services file: one line naming the bad value, non-zero.
bad = os.path.join(tempfile.mkdtemp(prefix="shipyard-scenario-"), "services.json")
open(bad, "w").write('{"display": {"banner": {"fill": "yes"}}}')
p = subprocess.run([shipyard, "--headless", "--content", here, "--services", bad], capture_output=True, text=True)
check(p.returncode != 0 and "/display/banner/fill" in p.stderr, f"bad --services file is refused: {p.stderr!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
