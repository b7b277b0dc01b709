#!/usr/bin/env python3
"""Pictures of every screen and level at 1280x720, played through the game as a player would:
the consent gate, the splash, the menu and its help, the level list, the loading screen, each
of the six levels (as it opens, with its task, and in play), the pause, level-complete and
game-over screens. Used by the screens test and by `make screenshots` (docs/screenshots/).
Usage: shots.py SHIPYARD OUT_DIR"""
import json, os, sqlite3, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(here, "..", ".."))


def prefs(path, level):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER)")
    for k, v in (("PolicyAgreed", 1), ("level", level), ("levelUnlock", 6), ("Tutorial", 1)):
        db.execute("INSERT OR REPLACE INTO prefs VALUES (?, ?)", (k, v))
    db.commit()
    db.close()


def play(shipyard, tmp, name, script, scene=None, level=None):
    """Runs the game on a script; returns (its dump, its log lines)."""
    work = os.path.join(tmp, name)
    os.makedirs(work, exist_ok=True)
    db = os.path.join(work, "prefs.db")
    if level:
        prefs(db, level)
    path = os.path.join(work, "run.script")
    open(path, "w").write(script)
    dump = os.path.join(work, "dump.json")
    # Full-screen ads close themselves quickly, so the pictures show the game's own screens.
    services = os.path.join(work, "services.json")
    json.dump({"display": {"showSeconds": 0.3}, "video": {"showSeconds": 0.3}}, open(services, "w"))
    args = [shipyard, "--headless", "--content", CONTENT, "--prefs", db, "--size", "1280x720", "--script", path,
            "--dump", dump, "--log", os.path.join(work, "log.txt"), "--seed", "3", "--services", services]
    if scene:
        args += ["--scene", scene]
    p = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise RuntimeError(f"{name}: the game exited {p.returncode}: {p.stderr[-1500:]}")
    return json.load(open(dump)), open(os.path.join(work, "log.txt")).read().splitlines()


def take(shipyard, out):
    """Writes the pictures into `out`; returns {picture name: the dump of the run it came from}."""
    os.makedirs(out, exist_ok=True)
    shot = lambda n: f"snapshot {os.path.join(out, n + '.png')}\n"
    dumps = {}
    with tempfile.TemporaryDirectory(prefix="shipyard-screens-") as tmp:
        journey = ("wait 0.6\n" + shot("consent") + "click /Canvas/Consent/Continue\nwait 1\n" + shot("splash") +
                   "wait-scene MainMenu 10\nwait 1\n" + shot("menu") +
                   "click /Canvas/MainMenu/Help\nwait 0.5\n" + shot("help") + "click /Canvas/Help/Back\nwait 0.5\n" +
                   "click /Canvas/MainMenu/Play\nwait 0.8\n" + shot("level_list") +
                   "click /Canvas/LevelSelection/Scroll/Content/Page1/Level1\nwait-scene LoadingScene 5\nwait 2\n" +
                   shot("loading") + "wait-scene Gameplay 20\nwait 2.5\n" + shot("level1_task") +
                   "click /Canvas/GamePlay/MissionSlot/Mission\nwait 1.5\n" + shot("level1") +
                   "click /Canvas/GamePlay/Pause\nwait 0.6\n" + shot("pause") +
                   "click /Canvas/Pause/Resume\nwait 0.5\ncall /GameManager GameManager.LevelComplete\nwait 2\n" +
                   shot("level_complete") + "quit\n")
        dump, _ = play(shipyard, tmp, "journey", journey)
        for n in ("consent", "splash", "menu", "help", "level_list", "loading", "level1_task", "level1", "pause",
                  "level_complete"):
            dumps[n] = dump
        for level in range(2, 7):
            script = (f"wait 2.5\n" + shot(f"level{level}_task") + "click /Canvas/GamePlay/MissionSlot/Mission\nwait 1.5\n" +
                      shot(f"level{level}") +
                      ("call /GameManager GameManager.GameOver\nwait 2\n" + shot("game_over") if level == 6 else "") +
                      "quit\n")
            dump, _ = play(shipyard, tmp, f"level{level}", script, scene="Gameplay", level=level)
            for n in (f"level{level}_task", f"level{level}") + (("game_over",) if level == 6 else ()):
                dumps[n] = dump
    return dumps


if __name__ == "__main__":
    take(sys.argv[1], sys.argv[2])
    print(f"screenshots: {sys.argv[2]}")
