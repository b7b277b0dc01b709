#!/usr/bin/env python3
"""Presses the buttons of content/scenes/SdkDemo.json by script and checks the ad requests,
shows and analytics events in the trace, the log and the screens."""
import json, os, re, subprocess, sys, tempfile

shipyard = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", ".."))
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)

def finish():
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)

tmp = tempfile.mkdtemp(prefix="shipyard-sdkdemo-")
text = open(os.path.join(here, "press_buttons.script")).read()
text = re.sub(r"\bDUMP_[A-Z_]+\b", lambda m: os.path.join(tmp, m.group(0).lower() + ".json"), text)
open(os.path.join(tmp, "run.script"), "w").write(text)
p = subprocess.run([shipyard, "--headless", "--content", content, "--scene", "SdkDemo",
                    "--prefs", os.path.join(tmp, "prefs.db"), "--script", os.path.join(tmp, "run.script"),
                    "--log", os.path.join(tmp, "log.txt"), "--dump", os.path.join(tmp, "dump.json"),
                    "--trace", os.path.join(tmp, "trace.jsonl"), "--seed", "7"],
                   capture_output=True, text=True, timeout=120)
check(p.returncode == 0, f"the run exits 0 (got {p.returncode}: {p.stderr})")
if p.returncode != 0:
    finish()
log = open(os.path.join(tmp, "log.txt")).read().splitlines()
events = [json.loads(l) for l in open(os.path.join(tmp, "trace.jsonl"))]

def traced(kind):
    return [e for e in events if e["event"] == kind]

def dumped(name):
    path = os.path.join(tmp, name + ".json")
    if not os.path.exists(path):
        failures.append(f"{name} was never written (see {tmp}/log.txt)")
        finish()
    return {o["path"]: o for o in json.load(open(path))["objects"]}

def comp(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)

check(not any("error" in l.lower() for l in log), f"no error lines: {[l for l in log if 'error' in l.lower()]}")

# Analytics: the menu screen on the first frame, one level report per click (the new count),
# the menu screen again from the screen of the reloaded scene.
screens = [e["value"] for e in traced("analytics") if e["call"] == "customEvent"]
check(screens == ["Main Menu", "Level : 1", "Level : 2", "Main Menu"], f"the screens reported: {screens}")
genders = [e["value"] for e in traced("analytics") if e["call"] == "setUserGender"]
check(genders == ["Male", "Male"], f"a male player on each first frame: {genders}")
years = {e["value"] for e in traced("analytics") if e["call"] == "setUserBirthYear"}
check(len(years) == 1, f"one birth year, 28 years back: {years}")

# The two clicks ask for sequence 1, the reward button for sequence 2, each shown by the
# network in turn: the first interstitial slot, the house slot, the rewarded video.
asked = [e["sequence"] for e in traced("ad-sequence")]
check(asked == [1, 1, 2], f"sequences asked for: {asked}")
shown = [(e["kind"], e["unit"]) for e in traced("ad-show")
         if e["result"] == "shown" and e["service"] == "display" and e["kind"] != "banner"]
check(shown == [("interstitial", "shipyard/interstitial"), ("interstitial", "shipyard/house"), ("rewarded", "shipyard/rewarded")],
      f"full-screen ads shown: {shown}")
check("rewarded video" in log, "the reward button writes its line")

# The banner: requested at start, hidden and shown again by the two buttons.
banner = [e["result"] for e in traced("ad-show") if e["kind"] == "banner"]
check(banner[-2:] == ["hidden", "shown"], f"the banner buttons hide it, then show it: {banner}")

clicked = dumped("dump_clicked")
check(comp(clicked["/Canvas/Counter"], "Text")["text"] == " Button Clicked 1", "the counter shows the earlier count")
check(comp(clicked["/Canvas/Rewarded"], "Text")["text"] == "0", "the rewarded text shows 0")
check(clicked["/Canvas/Done"]["activeSelf"] is True, "a click shows the done panel")

# The promotion: the request button fetches the interstitial feed again (the panel's own
# first fetch is the other one); the show button then puts up whatever has arrived.
promo = dumped("dump_promo")
check(promo["/Canvas/Done"]["activeSelf"] is False, "the done panel's button hid it")
check(any(p.endswith("/MorvaCrossPromo/Promo") for p in promo), "the promotion panel sits under the ad manager")
feeds = [e["frame"] for e in traced("http-get") if e["url"].endswith("/ms_android_interstitial.xml")]
check(len(feeds) == 2 and feeds[0] <= 2 and feeds[1] > 2, f"the panel's fetch at start, then the request button's: {feeds}")

# The back key reloads the scene; the manager survives and its reloaded copy goes.
check(log.count("Reloading Level") == 1, "the back key writes its line once")
loads = [(e["frame"] > 0, e.get("name")) for e in traced("scene-load")]
check(loads == [(False, "SdkDemo"), (True, "SdkDemo")], f"after the first load, the current scene is loaded again: {loads}")
end = {o["path"]: o for o in json.load(open(os.path.join(tmp, "dump.json")))["objects"]}
managers = [path for path, o in end.items() if any(c["type"] == "MorvaSdk" for c in o["components"])]
check(len(managers) == 1, f"one ad manager after the reload: {managers}")
check(comp(end["/Canvas/Counter"], "Text")["text"] == "", "the reloaded screen starts with a fresh counter")

finish()
