# The look and sound laid over the scenes that gameplay.py and shell.py build: music, each
# place's ambience, the machines' sounds. The generators call dress_*() on their scene just
# before writing it, so the mission logic stays in their files and the dressing in this one.
from scene_parts import call

MENU_MUSIC, LEVEL_MUSIC = "music/menu.ogg", "music/level.ogg"
HARBOUR, SAVANNAH = "audio/harbour_loop.ogg", "audio/savannah_loop.ogg"


def find(objects, path):
    """The object dict at `path` ("/Levels/Level5/Truck") in a list of root objects."""
    node, children = None, objects
    for name in path.strip("/").split("/"):
        node = next((o for o in children if o.get("name") == name), None)
        if node is None:
            raise KeyError(f"dressing: no object {path} (stuck at {name})")
        children = node.setdefault("children", [])
    return node


def component(objects, path, kind):
    return next(c for c in find(objects, path)["components"] if c["type"] == kind)


def add(objects, path, *children):
    find(objects, path).setdefault("children", []).extend(children)


def music(clip):
    return {"name": "SceneMusic", "components": [{"type": "MusicTrack", "clip": clip}]}


def placed(name, pos, components):
    o = {"name": name}
    if any(pos):
        o["position"] = list(pos)
    o["components"] = components
    return o


def looping(name, clip, pos=(0, 0, 0), volume=1.0, spatial=0.0, play=True):
    """An object playing `clip` over and over (from its first enabling when `play`); spatial 1
    is heard where it stands."""
    source = {"type": "AudioSource", "clip": clip, "loop": True, "volume": volume}
    if spatial:
        source["spatialBlend"] = spatial
    if not play:
        source["playOnAwake"] = False
    return placed(name, pos, [source])


def one_shots(name, pos=(0, 0, 0), spatial=1.0):
    """A speaker for sounds that scenes' action lists play (AudioSource.PlayOneShot)."""
    return placed(name, pos, [{"type": "AudioSource", "spatialBlend": spatial, "playOnAwake": False}])


def dress_shell(name, objects):
    # The menu's music starts with the splash and plays on through the menu and the loading
    # screen; the gameplay scene changes it.
    if name in ("Splash", "MainMenu"):
        objects.append(music(MENU_MUSIC))


def dress_gameplay(scene):
    objs = scene["objects"]
    objs.append(music(LEVEL_MUSIC))
    for level in range(1, 7):
        add(objs, f"/Levels/Level{level}", looping("Ambience", SAVANNAH if level == 6 else HARBOUR, volume=0.5))
    # The truck: its diesel runs while the player drives it.
    truck = "/Levels/Level5/Truck"
    add(objs, truck, looping("Engine", "audio/engine_loop.wav", (0, 1, 2), volume=0.8, spatial=1.0, play=False))
    enter = component(objs, "/Canvas/GamePlay/Level5/EnterSlot/Enter", "Button")
    exit_ = component(objs, "/Canvas/GamePlay/Level5/ExitSlot/Exit", "Button")
    enter["onClick"].append(call(f"{truck}/Engine", "AudioSource", "Play"))
    exit_["onClick"].append(call(f"{truck}/Engine", "AudioSource", "Stop"))
    # The crane: its motor hums from the trolley while the player drives it; the hook clanks
    # when the block sets down in the bay.
    level4, trolley = "/Levels/Level4", "/Levels/Level4/Crane/Bridge/Trolley"
    add(objs, trolley, looping("Motor", "audio/crane_motor_loop.wav", volume=0.7, spatial=1.0, play=False))
    add(objs, f"{trolley}/Rope/Hook", one_shots("Clank"))
    # The player sits at the crane from the second task's start to the third's.
    tasks = component(objs, level4, "MissionAI")["objective"]
    tasks[1]["onTaskStart"].append(call(f"{trolley}/Motor", "AudioSource", "Play"))
    tasks[1]["onTaskComplete"].append(call(f"{trolley}/Rope/Hook/Clank", "AudioSource", "PlayOneShot",
                                           "audio/hook_clank.wav"))
    tasks[2]["onTaskStart"].append(call(f"{trolley}/Motor", "AudioSource", "Stop"))
