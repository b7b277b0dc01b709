#!/usr/bin/env python3
"""A game whose sound files are missing or broken still runs: from the splash it reaches the
main menu, and each bad file is one error line naming it. Played on a copy of content/ with
the click missing and the menu's music replaced by bytes that are not Ogg Vorbis."""
import json, os, shutil, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


tmp = tempfile.mkdtemp(prefix="shipyard-sound-")
try:
    copy = os.path.join(tmp, "content")
    os.makedirs(copy)
    for name in os.listdir(content):
        if name not in ("audio", "music", "tests"):
            os.symlink(os.path.join(content, name), os.path.join(copy, name))
    shutil.copytree(os.path.join(content, "audio"), os.path.join(copy, "audio"))
    shutil.copytree(os.path.join(content, "music"), os.path.join(copy, "music"))
    os.remove(os.path.join(copy, "audio", "click.wav"))
    with open(os.path.join(copy, "music", "menu.ogg"), "wb") as f:
        f.write(b"OggS" + bytes(range(256)) * 8)
    log, trace = os.path.join(tmp, "log.txt"), os.path.join(tmp, "trace.jsonl")
    p = subprocess.run([shipyard, "--headless", "--content", copy, "--prefs", os.path.join(tmp, "prefs.db"),
                        "--scene", "Splash", "--max-seconds", "4.5", "--log", log, "--trace", trace],
                       capture_output=True, text=True, timeout=120)
    check(p.returncode == 0, f"exits 0 (got {p.returncode}: {p.stderr[-1500:]})")
    scenes = [json.loads(l)["name"] for l in open(trace) if json.loads(l)["event"] == "scene-loaded"]
    check(scenes[:2] == ["Splash", "MainMenu"], f"the splash hands over to the main menu: {scenes}")
    lines = open(log).read().splitlines()
    for name in ("audio/click.wav", "music/menu.ogg"):
        about = [l for l in lines if f'audio clip "{name}"' in l]
        check(len(about) >= 1 and all("plays nothing" in l for l in about),
              f"{name}: an error line names it and says it plays nothing: {about}")
        # One line for each scene load that names it: the click the menu, the music the splash
        # and the menu.
        scenes_naming = ["MainMenu"] if name.endswith(".wav") else ["Splash", "MainMenu"]
        check([next((s for s in scenes_naming if f"scenes/{s}.json" in l), l) for l in about] == scenes_naming,
              f"{name}: one line from each scene that names it, {scenes_naming}: {about}")
    sounds = [json.loads(l)["clip"] for l in open(trace) if json.loads(l)["event"] == "sound"]
    check("audio/click.wav" not in sounds and "music/menu.ogg" not in sounds,
          f"nothing is played of the bad files: {sounds}")
finally:
    shutil.rmtree(tmp, ignore_errors=True)

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print("sound: missing and broken sound files cost their sound, not the scene")
