#!/usr/bin/env python3
"""Follows docs/recipes.md as written: applies each recipe's marked blocks to a copy of
content/, runs the commands it gives, compares the diffs it shows, checks that the code it
quotes is the project's own, and plays what the recipes built by taps and held axes."""
import difflib, json, os, re, shutil, sqlite3, subprocess, sys, tempfile

shipyard = os.path.abspath(sys.argv[1])
here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.normpath(os.path.join(here, "..", "..", ".."))
content = os.path.join(repo, "content")
failures = []

def check(cond, what):
    if not cond:
        failures.append(what)
    return cond

def finish(work=None):
    for f in failures:
        print("FAIL:", f)
    if work and not failures:
        shutil.rmtree(work, ignore_errors=True)   # kept when something failed, to look into
    sys.exit(1 if failures else 0)

# --- the page: sections, each a list of (action, arguments, block) ---

STEP = re.compile(r"<!-- (?P<action>[a-z-]+):?(?P<args>[^\n]*?) -->\n```[a-z]*\n(?P<block>.*?)```", re.S)

def sections(text):
    # Headings inside code blocks (a quoted page) do not start a recipe.
    parts, fenced = [], False
    for line in text.splitlines(keepends=True):
        if line.startswith("```"):
            fenced = not fenced
        if line.startswith("## ") and not fenced:
            parts.append(line[3:])
        elif parts:
            parts[-1] += line
    out = []
    for part in parts:
        title = part.splitlines()[0]
        continues = "<!-- recipe: continues -->" in part
        steps = [(m["action"], m["args"].split(), m["block"]) for m in STEP.finditer(part)]
        out.append((title, continues, steps))
    return out

# --- applying a step to the copy ---

def find(objects, path):
    """The entry at an object path ("/Levels/Level7") among a file's root entries."""
    node, entries = None, objects
    for name in path.strip("/").split("/"):
        node = next((e for e in entries if e.get("name") == name and "template" not in e), None)
        if node is None:
            raise KeyError(f"no object {path} (stuck at {name})")
        entries = node.get("children", [])
    return node

def component(entry, kind):
    c = next((c for c in entry.get("components", []) if c["type"] == kind), None)
    if c is None:
        raise KeyError(f"{entry['name']} has no {kind}")
    return c

def at_pointer(obj, key, pointer):
    """The container and key that `key` + `/a/0/b` name inside obj."""
    parts = [key] + [p for p in pointer.split("/") if p]
    for p in parts[:-1]:
        obj = obj[int(p)] if isinstance(obj, list) else obj[p]
    last = parts[-1]
    return obj, int(last) if isinstance(obj, list) else last

def apply_json(root, action, args, block):
    rel, path, what = args[0], args[1], args[2]
    file = os.path.join(root, rel)
    doc = json.load(open(file))
    value = json.loads(block)
    entry = find(doc["objects"], path)
    if what == "children":
        entry.setdefault("children", []).append(value)
    else:
        kind, _, field = what.partition(".")
        field, _, pointer = field.partition("/")
        comp = component(entry, kind)
        if action == "add":
            lst = comp.setdefault(field, [])
            if len(args) > 3:
                lst.insert(int(args[3]), value)
            else:
                lst.append(value)
        else:
            if pointer:
                holder, key = at_pointer(comp, field, pointer)
                holder[key] = value
            else:
                comp[field] = value
    json.dump(doc, open(file, "w"), indent=2)

def run_lines(root, block, what):
    for line in block.strip().splitlines():
        cmd = line.split()
        if cmd[0] == "build/app/shipyard":
            cmd[0] = shipyard
        p = subprocess.run(cmd, cwd=root, capture_output=True, text=True, timeout=120)
        check(p.returncode == 0, f"{what}: `{line}` exits 0 (got {p.returncode}): {p.stdout}{p.stderr}")

def changed_lines(before, after):
    return [l for l in difflib.unified_diff(before.splitlines(), after.splitlines(), n=0, lineterm="")
            if l[:1] in "+-" and not l.startswith(("+++", "---"))]

def follow(root, title, steps, start):
    """Applies the steps of one recipe; `start` holds each file's text as the recipe began."""
    for action, args, block in steps:
        where = f"{title}: {action} {' '.join(args)}"
        if action in ("add", "set"):
            try:
                apply_json(root, action, args, block)
            except (KeyError, IndexError, ValueError) as e:
                check(False, f"{where}: {e}")
        elif action == "run":
            run_lines(root, block, where)
        elif action == "source":
            text = open(os.path.join(repo, args[0])).read()
            at = 0
            for line in (l.strip() for l in block.splitlines()):
                found = text.find(line, at) if line else at
                if not check(found >= 0, f"{where}: the quoted line is in {args[0]}: {line!r}"):
                    break
                at = found + len(line)
        elif action == "insert-before":
            file = os.path.join(root, args[0])
            text = open(file).read()
            marker = " ".join(args[1:])
            if check(marker in text, f"{where}: {marker} is in the file"):
                at = text.index(marker)
                open(file, "w").write(text[:at] + block + text[at:])
        elif action == "replace":
            file = os.path.join(root, args[0])
            text = open(file).read()
            old = " ".join(args[1:])
            line = next((l for l in text.splitlines(keepends=True) if old in l), None)
            if check(line is not None, f"{where}: {old} is in the file"):
                open(file, "w").write(text.replace(line, block, 1))
        elif action == "diff":
            after = open(os.path.join(root, "content", args[0])).read()
            got = changed_lines(start[args[0]], after)
            want = [l for l in block.splitlines() if l]
            check(got == want, f"{where}: the file changed as shown:\n" + "\n".join(got))
        else:
            check(False, f"{where}: unknown step")

# --- playing ---

def play(root, scene, script, level_unlock=1, extra=()):
    tmp = tempfile.mkdtemp(prefix="shipyard-recipe-run-", dir=root)
    db = sqlite3.connect(os.path.join(tmp, "prefs.db"))
    db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
    db.executemany("INSERT INTO prefs VALUES (?, ?)", [("level", 1), ("levelUnlock", level_unlock), ("PolicyAgreed", 1)])
    db.commit()
    db.close()
    script = re.sub(r"\bDUMP_[A-Z_0-9]+\b", lambda m: os.path.join(tmp, m.group(0).lower() + ".json"), script)
    open(os.path.join(tmp, "run.script"), "w").write(script)
    p = subprocess.run([shipyard, "--headless", "--content", os.path.join(root, "content"), "--scene", scene,
                        "--prefs", os.path.join(tmp, "prefs.db"), "--script", os.path.join(tmp, "run.script"),
                        "--log", os.path.join(tmp, "log.txt"), "--trace", os.path.join(tmp, "trace.jsonl"),
                        "--seed", "3", *extra], capture_output=True, text=True, timeout=180)
    check(p.returncode == 0, f"{scene}: the run exits 0 (got {p.returncode}): {p.stderr[-2000:]}")
    log = open(os.path.join(tmp, "log.txt")).read().splitlines() if os.path.exists(os.path.join(tmp, "log.txt")) else []
    trace = [json.loads(l) for l in open(os.path.join(tmp, "trace.jsonl"))] if os.path.exists(os.path.join(tmp, "trace.jsonl")) else []
    return tmp, log, trace

def dumped(tmp, name):
    path = os.path.join(tmp, name + ".json")
    if not check(os.path.exists(path), f"{name} was written (see {tmp}/log.txt)"):
        return {}
    return {o["path"]: o for o in json.load(open(path))["objects"]}

def comp(obj, kind):
    return next((c for c in obj.get("components", []) if c["type"] == kind), {})

# Through the menu to level 7, as a player: the level list's seventh page, its button.
TO_LEVEL_7 = """
wait 1
click /Canvas/MainMenu/Play
wait 0.5
""" + "click /Canvas/LevelSelection/Next\nwait 0.5\n" * 6 + """
click /Canvas/LevelSelection/Scroll/Content/Page7/Level7
wait-scene Gameplay 30
wait 2.5
click /Canvas/GamePlay/MissionSlot/Mission
dump DUMP_START
wait 0.5
dump DUMP_SPIN
"""

def walk(axis_value, seconds):
    return f"axis Vertical {axis_value}\nwait {seconds}\naxis Vertical 0\n"

def play_level_7(root, statements, legs, what):
    """Walks level 7's zones leg by leg (each a held Vertical axis and its seconds), with the
    pause between tasks after each, and checks the statements and the level's end."""
    script = TO_LEVEL_7
    for i, (value, seconds) in enumerate(legs):
        script += walk(value, seconds) + f"dump DUMP_LEG{i}\nwait 3.5\n"
    script += "wait 2\ndump DUMP_END\n"
    tmp, log, trace = play(root, "MainMenu", script, level_unlock=7)
    check("level 7" in log, f"{what}: the bootstrap started level 7: {log[:5]}")
    shown = [e["text"] for e in trace if e["event"] == "statement"]
    check(shown == statements, f"{what}: the statements shown, in order: {shown}")
    check(log.count("MissionDone") == len(legs), f"{what}: one report per zone: {log.count('MissionDone')}")
    check("Level Complete" in log, f"{what}: the level is completed: {log[-8:]}")
    end = dumped(tmp, "dump_end")
    check(end.get("/Canvas/LevelComplete", {}).get("activeSelf") is True, f"{what}: the level-complete screen shows")
    return tmp

# --- the recipes ---

page = open(os.path.join(repo, "docs", "recipes.md")).read()
recipes = sections(page)
titles = [t for t, _, _ in recipes]
expected = ["Add a level", "Add a mission task to a level", "Add a component type",
            "Add a game to the promotion feeds", "Use the arranger on a shipped scene"]
check(titles == expected, f"the recipes are the ones this test plays: {titles}")

work = tempfile.mkdtemp(prefix="shipyard-recipes-")
root = None
for title, continues, steps in recipes:
    check(steps, f"{title}: has steps for the test to follow")
    if root is None or not continues:
        root = tempfile.mkdtemp(dir=work)
        shutil.copytree(content, os.path.join(root, "content"))
    start = {}
    for base, _, files in os.walk(os.path.join(root, "content")):
        for f in files:
            if f.endswith((".json", ".xml")):
                path = os.path.join(base, f)
                start[os.path.relpath(path, os.path.join(root, "content"))] = open(path).read()
    # Steps name files relative to content/; commands run where content/ is.
    relative = []
    for action, args, block in steps:
        if action in ("add", "set", "insert-before", "replace"):
            args = [os.path.join("content", args[0])] + args[1:]
        relative.append((action, args, block))
    follow(root, title, relative, start)

    if title == "Add a level":
        play_level_7(root, ["Walk out to the pilot boat's quay.", "Walk back to the yard gate."],
                     [(1, 3), (-1, 4.5)], title)
    elif title == "Add a mission task to a level":
        play_level_7(root, ["Walk out to the pilot boat's quay.", "Check the bollard at the end of the quay.",
                            "Walk back to the yard gate."], [(1, 3), (1, 2.5), (-1, 7)], title)
    elif title == "Add a component type":
        tmp = play_level_7(root, ["Walk out to the pilot boat's quay.", "Check the bollard at the end of the quay.",
                                  "Walk back to the yard gate."], [(1, 3), (1, 2.5), (-1, 7)], title)
        # Half a second of the level at 120 degrees a second turns the beacon by 60.
        a, b = (dumped(tmp, n).get("/Levels/Level7/Quay/Beacon", {}) for n in ("dump_start", "dump_spin"))
        if check(a and b, f"{title}: the beacon is in the level"):
            turned = (b["localRotation"][1] - a["localRotation"][1]) % 360
            check(abs(turned - 60) < 2, f"{title}: the beacon turns at its rate: {turned} degrees in 0.5 s")
    elif title == "Add a game to the promotion feeds":
        # The SDK test screen: request and show the promotion, close it, show the next one.
        script = "wait 2\n"
        for i in range(4):
            script += f"click /Canvas/MorvaShowAds\nwait 0.5\ndump DUMP_PROMO{i}\n"
            script += "click /MorvaSdk/MorvaCrossPromo/Promo/Close\nwait 2\n"
        tmp, log, trace = play(root, "SdkDemo", script)
        texts = []
        for i in range(4):
            promo = [o for path, o in dumped(tmp, f"dump_promo{i}").items() if path.endswith("/MorvaCrossPromo/Promo")]
            texts.append(comp(promo[0], "CrossPromo").get("promoText") if promo else None)
        check(texts[-1] == "Lighthouse Keeper: keep the light burning",
              f"{title}: the new game comes up in its turn: {texts}")
        check(texts[:3] == ["Harbour Tug Rescue: tow the liners home!", "Crane Master 3D: lift it, swing it, stack it",
                            "Cargo Truck Driver: from the docks to the city"], f"{title}: the others come first: {texts}")
        got = [e["url"] for e in trace if e["event"] == "http-get" and "lighthouse_512" in e["url"]]
        check(got, f"{title}: its picture is downloaded")

# The examples of `shipyard edit` in the reference pages work on the shipped scenes as given,
# and the file still passes the checker afterwards.
for doc in ("docs/command-line.md", "docs/components/tools.md"):
    for line in open(os.path.join(repo, doc)).read().splitlines():
        if line.startswith("shipyard edit content/"):
            root = tempfile.mkdtemp(dir=work)
            shutil.copytree(content, os.path.join(root, "content"))
            run_lines(root, "build/app/" + line + "\nbuild/app/shipyard check", f"{doc} example")
finish(work)
