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


def text_object(name, t, pos, size, font, color=(1, 1, 1, 1), bold=False):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": list(pos), "sizeDelta": list(size)},
        {"type": "Text", "text": t, "fontSize": font, "color": list(color), **({"bold": True} if bold else {})}]}


def dress_shell(name, objects):
    # The menu's music starts with the splash and plays on through the menu and the loading
    # screen; the gameplay scene changes it.
    if name in ("Splash", "MainMenu"):
        objects.append(music(MENU_MUSIC))
    ears(objects)
    if name == "Consent":
        clicks(objects)
    skin_ui(objects)
    if name == "Consent":
        skin_screen_card(find(objects, "/Canvas/Consent"), height=560)
        find(objects, "/Canvas/Consent")["children"][0]["components"][0]["sizeDelta"] = [1080, 560]
    if name in ("Splash", "MainMenu"):
        # The yard behind it all, and a band that keeps the title readable over its sky.
        back = find(objects, "/Canvas/Background" if name == "Splash" else "/Canvas/MainMenu")
        comp(back, "Image").update({"sprite": "sprites/menu_yard.png", "color": [1, 1, 1, 1]})
        # The band stands where the title does, however the title is anchored.
        title_rect = comp(child(back, "Title"), "RectTransform")
        title = title_rect["anchoredPosition"]
        back["children"].insert(0, {"name": "TitleBand", "components": [
            {"type": "RectTransform", "anchorMin": title_rect["anchorMin"], "anchorMax": title_rect["anchorMax"],
             "pivot": title_rect["pivot"],
             "anchoredPosition": [title[0], title[1] + (25 if title_rect["pivot"][1] == 1 else 0) - (10 if name == "Splash" else 0)],
             "sizeDelta": [760, 150 if name == "MainMenu" else 230]},
            {"type": "Image", "color": [0.04, 0.1, 0.2, 0.82], "sprite": f"{UI}/panel.png", "imageType": "Sliced",
             "border": PANEL_BORDER, "raycastTarget": False}]})
    if name == "MainMenu":
        menu = find(objects, "/Canvas/MainMenu")
        skin_screen_card(menu, height=470)
        comp(menu["children"][0], "RectTransform").update({"anchoredPosition": [0, -75], "sizeDelta": [520, 470]})
        # At most 1000 wide: the narrowest screen (4:3) is 1024.
        for panel, size in (("/Canvas/Exit", (760, 330)), ("/Canvas/RateUs", (760, 330)), ("/Canvas/Help", (980, 560))):
            o = find(objects, panel)
            skin_screen_card(o)
            comp(o["children"][0], "RectTransform").update({"anchoredPosition": [0, 0], "sizeDelta": list(size)})
        frame_promo_icon(objects, "/Canvas/MainMenu/PromoIcon")
        dress_level_buttons(objects, "/Canvas/LevelSelection/Scroll/Content", 6)
    if name == "LoadingScene":
        canvas = find(objects, "/Canvas/Background")
        comp(child(canvas, "Title"), "Text")["text"] = "Loading..."
        canvas["children"] += [text_object("LevelName", "", (0, 150), (1000, 80), 54, bold=True),
                               text_object("Tip", "", (0, -150), (1000, 90), 28, (0.85, 0.9, 1, 1))]
        objects.append({"name": "Caption", "components": [
            {"type": "LevelCaption", "names": LEVEL_NAMES, "tips": TIPS,
             "title": "/Canvas/Background/LevelName", "tip": "/Canvas/Background/Tip"}]})
        bar = find(objects, "/Canvas/Bar")
        comp(bar, "Image").update({"sprite": f"{UI}/bar.png", "imageType": "Sliced", "border": BAR_BORDER})
        comp(child(bar, "Fill"), "Image")["sprite"] = f"{UI}/bar.png"


def hide_zones(objects):
    """Trigger zones are not drawn: their boxes go (the HUD marker of each task shows the way)."""
    for path, o in walk(objects):
        if comp(o, "OnTriggerAndCollision") is None:
            continue
        o["children"] = [c for c in o.get("children", []) if c.get("name") != "Shape"]
        if not o["children"]:
            del o["children"]


def ears(objects):
    """Every camera hears: the active one places the positional sounds."""
    for path, o in walk(objects):
        if comp(o, "Camera") is not None and comp(o, "AudioListener") is None:
            o["components"].append({"type": "AudioListener"})


def clicks(objects, speaker="/UiSound"):
    """Every button clicks (the menus' own controllers play theirs already)."""
    objects.append(one_shots(speaker[1:], spatial=0.0))
    for path, o in walk(objects):
        b = comp(o, "Button")
        if b is not None:
            b.setdefault("onClick", []).insert(0, call(speaker, "AudioSource", "PlayOneShot", "audio/click.wav"))


def speaker(o, clip=None, spatial=1.0, play=False):
    """An AudioSource on `o` itself, for its action lists' sounds (or its own clip, on enabling)."""
    source = {"type": "AudioSource", "spatialBlend": spatial, "playOnAwake": play}
    if clip:
        source["clip"] = clip
    o["components"].append(source)


def sound_events(objs):
    """The rifle's report, the lions' roars (as they come and at every bite), the player's
    footsteps and cry when bitten, the end screens' jingles."""
    rifle = find(objs, "/Levels/Level6/Scope/Rifle")
    speaker(rifle, spatial=0.0)
    comp(rifle, "Weapon").setdefault("onFire", []).append(
        call("/Levels/Level6/Scope/Rifle", "AudioSource", "PlayOneShot", "audio/rifle_shot.wav"))
    for group in ("A", "B", "C"):
        path = f"/Levels/Level6/Pride/{group}/Lion"
        lion = find(objs, path)
        speaker(lion, "audio/lion_roar.wav", play=True)
        comp(lion, "CreatureAI").setdefault("onAttack", []).append(
            call(path, "AudioSource", "PlayOneShot", "audio/lion_roar.wav"))
    player = find(objs, "/Player")
    speaker(player, spatial=0.0)
    comp(player, "Health").setdefault("onDamaged", []).append(call("/Player", "AudioSource", "PlayOneShot", "audio/hit.wav"))
    comp(player, "FirstPersonController").setdefault("onStep", []).append(
        call("/Player", "AudioSource", "PlayOneShot", "audio/footstep1.wav"))
    speaker(find(objs, "/Canvas/LevelComplete"), "audio/success.wav", spatial=0.0, play=True)
    speaker(find(objs, "/Canvas/GameOver"), "audio/failure.wav", spatial=0.0, play=True)


def dress_gameplay(scene):
    objs = scene["objects"]
    ears(objs)
    clicks(objs)
    sound_events(objs)
    hide_zones(objs)
    skin_ui(objs)
    for screen in ("Pause", "GameOver"):
        skin_screen_card(find(objs, f"/Canvas/{screen}"), height=580)
    # Three stars under the level-complete title, clear of the finished ship below them.
    add(objs, "/Canvas/LevelComplete", *[icon_at(f"Star{i + 1}", "star", ((i - 1) * 80, 125 + 10 * (i % 2)), 64,
                                                 (1, 0.8, 0.15, 1)) for i in range(3)])
    skin_panel(comp(find(objs, "/Canvas/GamePlay/Counter"), "Image"), (0.05, 0.12, 0.24, 0.85))
    skin_panel(comp(find(objs, "/Canvas/GamePlay/MissionSlot/Mission"), "Image"), (0.06, 0.14, 0.28, 0.94))
    for path, o in walk(objs):
        if "/Level6/Bullets/B" in path:
            comp(o, "Image").update({"sprite": f"{ICONS}/bullet.png", "preserveAspect": True, "color": [1, 0.8, 0.3, 1]})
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


# --- The UI skin (content/sprites/ui, icons) laid over the screens' plain rectangles.

UI, ICONS = "sprites/ui", "sprites/icons"
BUTTON_BORDER, PANEL_BORDER, BAR_BORDER = [32] * 4, [40] * 4, [12] * 4
# Labels that are symbols become icons.
SYMBOLS = {"II": "pause", "<": "arrow_left", ">": "arrow_right", "Up": "arrow_up", "Down": "arrow_down"}
LEVEL_NAMES = ["The harbour office", "The store", "The dry dock", "The crane", "The truck", "The savannah"]
TIPS = ["The counter at the top left shows how far the task is.",
        "Tap the task panel to start; it comes back with every new task.",
        "Drag on the empty screen to look around.",
        "The markers on the screen point to where the next task is.",
        "In the crane, the stick moves the bridge and trolley; Up and Down work the rope.",
        "Lions come at you: the dial zooms the rifle's sight."]


def walk(objects, prefix=""):
    """Every object of the tree with its path, parents before children."""
    for o in objects:
        path = f"{prefix}/{o['name']}"
        yield path, o
        yield from walk(o.get("children", []), path)


def comp(o, kind):
    return next((c for c in o.get("components", []) if c["type"] == kind), None)


def child(o, name):
    return next((c for c in o.get("children", []) if c.get("name") == name), None)


def icon_child(name, sprite, inset=0.2, color=(1, 1, 1, 1)):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [inset, inset], "anchorMax": [1 - inset, 1 - inset], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "Image", "color": list(color), "sprite": f"{ICONS}/{sprite}.png", "raycastTarget": False,
         "preserveAspect": True}]}


def icon_at(name, sprite, pos, size, color=(1, 1, 1, 1)):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": list(pos), "sizeDelta": [size, size]},
        {"type": "Image", "color": list(color), "sprite": f"{ICONS}/{sprite}.png", "raycastTarget": False,
         "preserveAspect": True}]}


def skin_button(o):
    img = comp(o, "Image")
    img.update({"sprite": f"{UI}/button.png", "imageType": "Sliced", "border": BUTTON_BORDER})
    b = comp(o, "Button")
    if b is not None:
        b["pressedSprite"], b["disabledSprite"] = f"{UI}/button_pressed.png", f"{UI}/button_disabled.png"
    label = comp(child(o, "Label"), "Text")
    label["bold"] = True
    if label["text"] in SYMBOLS:
        o["children"].append(icon_child("Icon", SYMBOLS[label["text"]]))
        label["text"] = ""


def skin_panel(img, color=None):
    img.update({"sprite": f"{UI}/panel.png", "imageType": "Sliced", "border": PANEL_BORDER})
    if color:
        img["color"] = list(color)


def skin_ui(objects):
    for path, o in walk(objects):
        img, text = comp(o, "Image"), comp(o, "Text")
        label = child(o, "Label")
        if img is not None and label is not None and comp(label, "Text") is not None and \
                (comp(o, "Button") or comp(o, "HoldButton")):
            skin_button(o)
        if text is not None and o["name"] == "Title":
            text["bold"] = True
        if comp(o, "Joystick") is not None:
            img["sprite"], img["color"] = f"{UI}/stick_base.png", [1, 1, 1, 0.9]
            knob = comp(child(o, "Knob"), "Image")
            knob["sprite"], knob["color"] = f"{UI}/stick_knob.png", [1, 1, 1, 0.95]
    return objects


def skin_screen_card(screen, height=520):
    """A rounded card behind a full-screen panel's title and buttons, under everything else."""
    card = {"name": "Card", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, -10], "sizeDelta": [620, height]},
        {"type": "Image", "color": [0.07, 0.15, 0.28, 0.96], "sprite": f"{UI}/panel.png", "imageType": "Sliced",
         "border": PANEL_BORDER,
         "raycastTarget": False}]}
    screen["children"].insert(0, card)


def frame_promo_icon(objects, path):
    """The promotion icon reads as an ad: a frame round its picture and an "AD" badge."""
    add(objects, path,
        {"name": "Frame", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [12, 12]},
            {"type": "Image", "color": [1, 0.85, 0.3, 1], "sprite": f"{UI}/frame.png", "imageType": "Sliced", "border": [28] * 4,
             "raycastTarget": False}]},
        {"name": "Badge", "components": [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [4, 4], "sizeDelta": [64, 36]},
            {"type": "Image", "color": [1, 0.85, 0.3, 1], "sprite": f"{UI}/button.png", "imageType": "Sliced", "border": [16] * 4,
             "raycastTarget": False}],
         "children": [{"name": "Text", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
              "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
             {"type": "Text", "text": "AD", "fontSize": 22, "color": [0.15, 0.1, 0.0, 1], "bold": True}]}]},
        {"name": "Caption", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 0],
             "anchoredPosition": [0, 8], "sizeDelta": [40, 30]},
            {"type": "Text", "text": "Try our game", "fontSize": 20, "color": [1, 1, 1, 1]}]})


def full_rect(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [-inset, -inset]}


def dress_level_buttons(objects, pages, levels):
    """The level list: each button is its level's picture in a frame, with its number and name
    on a strip along the bottom; a locked level is veiled, with a lock over it."""
    for i in range(levels):
        o = find(objects, f"{pages}/Page{i + 1}/Level{i + 1}")
        img = comp(o, "Image")
        img.update({"sprite": f"sprites/levels/level{i + 1}.png", "color": [1, 1, 1, 1]})
        img.pop("border", None)
        img.pop("imageType", None)
        button = comp(o, "Button")
        button.pop("pressedSprite", None)
        button.pop("disabledSprite", None)
        label = child(o, "Label")
        comp(label, "Text").update({"text": f"{i + 1}. {LEVEL_NAMES[i]}", "fontSize": 26})
        comp(label, "RectTransform").update({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                             "anchoredPosition": [0, 0], "sizeDelta": [0, 48]})
        label["components"].insert(1, {"type": "Image", "color": [0.03, 0.08, 0.16, 0.8], "raycastTarget": False})
        # The lock mark stays the button's first child (drawn over the picture): a veil with
        # the lock icon in place of its word.
        lock = o["children"][0]
        lock["components"] = [full_rect(), {"type": "Image", "color": [0.05, 0.05, 0.08, 0.6], "raycastTarget": False}]
        mark = child(lock, "Mark")
        mark["components"] = [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 20], "sizeDelta": [96, 96]},
            {"type": "Image", "color": [1, 1, 1, 1], "sprite": f"{ICONS}/lock.png", "raycastTarget": False,
             "preserveAspect": True}]
        # The frame round it all, after the label so it lies on top.
        o["children"].append({"name": "Frame", "components": [
            full_rect(-12), {"type": "Image", "color": [1, 1, 1, 1], "sprite": f"{UI}/frame.png", "imageType": "Sliced", "border": [28] * 4,
                            "raycastTarget": False}]})
