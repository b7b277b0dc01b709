# Writes content/scenes/Gameplay.json (levels 1-6, their HUD and screens), dressed with models
# and sounds by dressing.py. The scene file is what the game reads; this is how its many
# repeated parts are kept consistent. Run from anywhere:
#   python3 scripts/scenes/gameplay.py
#
# How every level is put together, so that natural play can neither strand nor skip it:
# - A task's places (trigger zones), buttons and HUD markers start switched off and are
#   switched on by that task's onTaskStart, which runs after the 3-second pause, as its
#   statement drops in; its onTaskComplete switches off what is left. Reports made during
#   the pause are dropped by the mission, so nothing the player can reach then may report.
# - A source spends itself (a zone switches itself off) in the same action list that
#   reports, and it is live only while its report counts.
# - Every task has a HUD marker on the place its statement names.
import math

from dressing import dress_gameplay
from scene_parts import HELP, call, image, keyaction, rect, setactive, text, write_scene

# The yard's sounds that play at random over its ambience (made by scripts/assets).
CLIPS = ["audio/yard_hammer.wav", "audio/yard_gull.wav", "audio/yard_horn.wav"]


def button(calls):
    return {"type": "Button", "onClick": calls}

def on(*paths): return [setactive(p, True) for p in paths]
def off(*paths): return [setactive(p, False) for p in paths]

GM = "/GameManager"
def gm(op, arg=None): return call(GM, "GameManager", op, arg)

L1, L2, L3, L4, L5, L6 = (f"Level{n}" for n in range(1, 7))
P1, P2, P3, P4, P5, P6 = (f"/Levels/{n}" for n in (L1, L2, L3, L4, L5, L6))
def mission(level): return call(f"/Levels/{level}", "MissionAI", "MissionDone")

def btn(name, label, pos, calls, size=(260, 80), color=(0.15,0.45,0.75,1), amin=(0.5,0.5), pivot=(0.5,0.5),
        active=True, font=30, key=None):
    """A button; with `key`, that key presses it too while it is on screen (a desktop player
    whose mouse is locked to looking around reaches it so)."""
    o = {"name": name, "components": [rect(amin=amin, pivot=pivot, pos=pos, size=size), image(color), button(calls)],
         "children": [{"name": "Label", "components": [rect((0,0),(1,1), size=(0,0)), text(label, font)]}]}
    if not active: o["active"] = False
    if key: o["components"].append(KEY_PRESSES)
    return o

# A key action on a button's own object, pressing it: the path is the button's, filled in
# when the scene is written (see keyed_buttons).
KEY_PRESSES = "press-by-key"
USE_KEY = "E"   # on-foot and vehicle task buttons: Enter, Exit, Fit plates

def label(name, words, pos, size, font=28, amin=(0.5,0.5), pivot=(0.5,0.5), color=(1,1,1,1)):
    return {"name": name, "components": [rect(amin=amin, pivot=pivot, pos=pos, size=size), text(words, font, color)]}

def hold(name, words, pos, size=(160,140), amin=(1,0), **fields):
    return {"name": name, "components": [rect(amin=amin, pos=pos, size=size), image((0.2,0.2,0.2,0.6)),
                                         {"type": "HoldButton", **fields}],
            "children": [{"name": "Label", "components": [rect((0,0),(1,1), size=(0,0)), text(words, 26)]}]}

def group(name, children, active=False):
    o = {"name": name, "children": children}
    if not active: o["active"] = False
    return o

# ---- The in-level interface (pixels of the --size screen, from the corners) ----
# Top row: the counter at the left, the pause button at the right, the statement panel
# between them. Bottom corners: the controls of the moment (the on-foot stick at the left,
# the crane's stick, the truck's pedals, the rifle at the right). The middle stays clear, so
# nothing covers the player, the truck, the hull block or the place to go.
COUNTER_W, PAUSE_W, TOP = 200, 80, 20
STATEMENT_H = 100

def statement_panel():
    # The panel drops to anchored y -500 and lifts to 500. Its slot hangs 480 above the top
    # edge, so shown it sits in the top row between the counter and the pause button, and
    # lifted it is well above the screen.
    left, right = TOP + COUNTER_W + 20, TOP + PAUSE_W + 20
    panel = {"name": "Mission", "components": [
        rect((0,1), (1,1), pivot=(0.5,1), pos=((left - right) / 2, 500), size=(-(left + right), STATEMENT_H)),
        image((0.05,0.1,0.2,0.9)), button([gm("HideMissioStatement")])],
        "children": [{"name": "Text", "components": [rect((0,0),(1,1), size=(-30,-16)), text("", 28)]}]}
    return {"name": "MissionSlot", "components": [rect((0,1), (1,1), pivot=(0.5,1), pos=(0, 480), size=(0, 0))],
            "children": [panel]}

def level_panels():
    """The levels' own controls: hidden until their level's mission shows them."""
    crane = group("Level4", [
        # The crane's stick feeds the walking axes (so W A S D drive it too) while the player
        # is put away in the cab; the buttons feed the rope.
        {"name": "CraneStick", "components": [rect((1,0), pos=(-150,150), size=(220,220)), image((1,1,1,0.25)),
                                              {"type": "Joystick", "knob": "/Canvas/GamePlay/Level4/CraneStick/Knob"}],
         "children": [{"name": "Knob", "components": [rect(size=(110,110)), image((1,1,1,0.6))]}]},
        hold("RopeUp", "Up", (110, 250), size=(160,100), amin=(0,0), axis="CraneRope", value=-1),
        hold("RopeDown", "Down", (110, 100), size=(160,100), amin=(0,0), axis="CraneRope", value=1)])
    fit = btn("Level4Fit", "Fit plates", (-170, 150), [call("/Levels/Level4/Fitter", "MoveToPos", "Animate"),
                                                      setactive("/Canvas/GamePlay/Level4Fit", False)],
              amin=(1,0), active=False, key=USE_KEY)
    truck = group("Level5", [
        # Each button sits in a slot of its own task: the truck's EnterExitVehicle shows and
        # hides the buttons themselves, the slots decide when either may be seen.
        group("EnterSlot", [btn("Enter", "Enter", (-130, 280), [mission(L5)], size=(200,80), amin=(1,0),
                                key=USE_KEY)]),
        group("ExitSlot", [btn("Exit", "Exit", (-130, 280), [mission(L5)], size=(200,80), amin=(1,0),
                               active=False, key=USE_KEY)]),
        group("Drive", [
            hold("Gas", "Gas", (-110, 110), axis="Vertical", value=1),
            hold("Brake", "Brake", (-290, 110), axis="Vertical", value=-1),
            hold("Left", "<", (110, 110), amin=(0,0), axis="Horizontal", value=-1),
            hold("Right", ">", (290, 110), amin=(0,0), axis="Horizontal", value=1)])])
    weapon = group("Level6", [
        hold("Fire", "Fire", (-130, 150), size=(180,180), key="F"),
        {"name": "ZoomDial", "components": [
            rect((1,0), pos=DIAL_POS, size=DIAL_SIZE), image((1,1,1,0.3)),
            {"type": "Slider", "minValue": 0, "maxValue": 170, "value": 0,
             "onValueChanged": [call("/Canvas/GamePlay/Level6/ZoomDial", "CircularSlider", "onValueChange",
                                     "/Canvas/GamePlay/Level6/ZoomDial")]},
            {"type": "CircularSlider", "nob": "/Canvas/GamePlay/Level6/ZoomDial/Knob",
             "gun": "/Levels/Level6/Scope/Rifle"}],
         "children": [{"name": "Knob", "components": [rect(size=(50,50)), image((1,0.8,0.2,1), raycast=False)]},
                      label("Label", "Zoom (1 to 4)", (0, 45), (240, 30), font=20)],
         # Keys 1 to 4 turn the dial to the zoom levels, so the knob shows what the keys chose.
         "keys": [(str(i + 1), round(v)) for i, v in enumerate(ZOOM_STOPS)]},
        # The rifle shoots along the view: through the middle of the screen.
        label("Crosshair", "+", (0, 0), (60, 60), font=44, color=(1,1,1,0.8)),
        # Under the counter, out of the statement panel's way.
        {"name": "Bullets", "components": [rect((0,1), pivot=(0,1), pos=(TOP, -(TOP + 90)), size=(50*BULLETS, 50)),
                                           {"type": "BulletsScript", "bullets": BULLETS,
                                            "bullets_images": [f"/Canvas/GamePlay/Level6/Bullets/B{i+1}"
                                                               for i in range(BULLETS)]}],
         "children": [{"name": f"B{i+1}", "components": [rect((0,0.5), pos=(25 + 50*i, 0), size=(30,44)),
                                                        image((0.9,0.75,0.2,1), raycast=False)]}
                      for i in range(BULLETS)]}])
    return [crane, fit, truck, weapon]

BULLETS = 7
# Dial values that land on the four zoom levels: level = value / 170 * 4, truncated.
ZOOM_STOPS = [0, 60, 100, 150]
# The zoom dial: at the bottom right, above the Fire button.
DIAL_POS, DIAL_SIZE = (-150, 300), (260, 50)

# The level 1 tutorial: a tip line above the bottom edge and, during the stick's
# demonstration, an arrow that makes the drag on the stick. The tutorial tweens the arrow to
# anchored (500, 400) and back; it hangs in a frame scaled down to a fifth, so that drag runs
# from the stick's centre up and to the right, within the stick's reach.
TUTORIAL = "/Canvas/GamePlay/Tutorial"
def tutorial_panel():
    tips = [("Look", "Swipe the screen, or move the mouse, to look around."),
            ("Walk", "Drag the stick, or hold W A S D, to walk."),
            ("Follow", "Follow the marker to the harbour office.")]
    return group("Tutorial", [
        {"name": "Tip", "components": [rect((0.5,0), pos=(0, 305), size=(520, 80)), image((0,0,0,0.55), raycast=False)],
         "children": [{**label(n, words, (0, 0), (500, 70), font=24), "active": False} for n, words in tips]},
        {"name": "HandFrame", "components": [rect((0,0), pos=(150, 150), size=(0, 0))], "scale": [0.2, 0.2, 1],
         # An arrow turned to point the way the finger drags.
         "children": [{"name": "Hand", "active": False, "rotation": [0, 0, HAND_TURN], "components": [
             rect(pos=(0, 0), size=(400, 400)),
             image((1,0.85,0.3,1), raycast=False, sprite="sprites/icons/arrow_right.png")]}]}])

# The demonstration drags towards (500, 400): the arrow, drawn pointing right, turns up by
# that angle.
HAND_TURN = round(math.degrees(math.atan2(400, 500)), 1)

canvas = {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
    # Escape (a phone's back key) or P pauses, and so does the window losing focus.
    {"name": "GamePlay", "components": [rect((0,0),(1,1), size=(0,0)), keyaction("Escape", [gm("btn_pause")], focus=True),
                                        keyaction("P", [gm("btn_pause")])], "children": [
        # Look-around area first, so every button above it takes its own taps; it goes with the
        # game-play panel (the level-complete screen has an orbit area of its own).
        {"name": "LookArea", "components": [rect((0,0),(1,1), size=(0,0)), image((0,0,0,0)), {"type": "SwipeArea"}]},
        btn("Pause", "II", (-TOP,-TOP), [gm("btn_pause")], size=(PAUSE_W,PAUSE_W), amin=(1,1), pivot=(1,1)),
        {"name": "Counter", "components": [rect((0,1), pivot=(0,1), pos=(TOP,-TOP), size=(COUNTER_W,80)),
                                           image((0,0,0,0.5), raycast=False)],
         "children": [
            {"name": "Done", "components": [rect((0,0),(0.45,1), size=(0,0)), text("0", 40)]},
            {"name": "Slash", "components": [rect((0.45,0),(0.55,1), size=(0,0)), text("/", 40)]},
            {"name": "Total", "components": [rect((0.55,0),(1,1), size=(0,0)), text("10", 40)]}]},
        # The on-foot controls. While they are up (on foot, not at the crane or in the truck,
        # whose buttons want the mouse) the pointer is locked: the mouse looks around.
        {"name": "Joystick", "components": [rect((0,0), pos=(150,150), size=(220,220)), image((1,1,1,0.25)),
                                            {"type": "Joystick", "knob": "/Canvas/GamePlay/Joystick/Knob"},
                                            {"type": "PointerLock"}],
         "children": [{"name": "Knob", "components": [rect(size=(110,110)), image((1,1,1,0.6))]}]},
        tutorial_panel(),
        # The tutorial's vehicle and zoom steps wait for these; level 1 has no vehicle and no
        # zoom, so they are never shown (a button that does nothing stays off the screen).
        btn("Enter", "Enter", (-130, 280), [], size=(200,80), amin=(1,0), active=False),
        btn("Exit", "Exit", (-130, 280), [], size=(200,80), amin=(1,0), active=False),
        btn("Zoom", "Zoom", (-350, 280), [], size=(160,80), amin=(1,0), active=False),
    ] + level_panels() + [statement_panel()]},
    # Flashed by the hit flash when the player is bitten; never takes taps. Its group keeps
    # the flash at full alpha see-through.
    {"name": "HitOverlay", "components": [rect((0,0),(1,1), size=(0,0)), image((0.8,0,0,0), raycast=False),
                                          {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": False},
                                          {"type": "OnPlayerHit"}]},
]}

# ---- The screens over the level ----
def screen(name, title, children, active=False, dim=(0,0,0,0.7), touch=True):
    o = {"name": name, "components": [rect((0,0),(1,1), size=(0,0)), image(dim, raycast=touch)],
         "children": [label("Title", title, (0, 200), (800, 90), font=56)] + children}
    if not active: o["active"] = False
    return o

def keys(o, *actions):
    """The screen `o` with key actions of its own: while it is the topmost, they take the keys."""
    o["components"] += list(actions)
    return o

def more_games(pos): return btn("MoreGames", "More games", pos, [gm("btn_moreFun")], color=(0.2,0.5,0.3,1))

# The banner comes up on the level-complete screen, across the top; nothing to tap goes there.
BANNER_H = 60

screens = [
    # Five buttons 80 apart, within the card the dressing lays behind them.
    keys(screen("Pause", "Paused", [btn("Resume", "Resume", (0,110), [gm("btn_resume")], size=(260,70)),
                                    btn("Replay", "Replay", (0,30), [gm("btn_Replay")], size=(260,70)),
                                    btn("Help", "Help", (0,-50), off("/Canvas/Pause") + on("/Canvas/Help"), size=(260,70)),
                                    btn("Settings", "Settings", (0,-130), [call("/Canvas/Settings", "SettingsPanel", "Open")],
                                        size=(260,70)),
                                    btn("Menu", "Menu", (0,-210), [gm("btn_MainMenu")], size=(260,70))]),
         keyaction("Escape", [gm("btn_resume")]), keyaction("P", [gm("btn_resume")])),
    # Read from the pause screen, in its place (the game stays paused).
    keys(screen("Help", "How to play", [label("Body", HELP, (0, 0), (1000, 340), font=24),
                                        btn("Back", "Back", (0,-240), off("/Canvas/Help") + on("/Canvas/Pause"))],
                dim=(0.02,0.05,0.1,0.95)),
         keyaction("Escape", off("/Canvas/Help") + on("/Canvas/Pause"))),
    # The same settings as the main menu's (shell.py writes the template), over the pause screen.
    {"template": "templates/Settings.json", "name": "Settings", "active": False},
    # Why the level was lost goes under the title (GameManager.txtReason).
    screen("GameOver", "Mission failed", [label("Reason", "", (0, 120), (900, 50), font=30, color=(1,0.85,0.6,1)),
                                          btn("Replay", "Replay", (0,20), [gm("btn_Replay")]),
                                          btn("Menu", "Menu", (0,-70), [gm("btn_MainMenu")]),
                                          more_games((0,-160))]),
    # Lightly dimmed, with the finished ship in the middle: a drag anywhere below the banner
    # turns it round (the orbit camera reads the drag as the look area's), and the buttons
    # stand in a row along the bottom.
    screen("LevelComplete", "Level complete", [
        {"name": "Orbit", "components": [rect((0,0), (1,1), pivot=(0.5,0), pos=(0,0), size=(0,-BANNER_H)),
                                         image((0,0,0,0)), {"type": "SwipeArea"}]}] + [
        btn(n, words, (x, 90), calls, size=(220, 80), amin=(0.5, 0), **kw)
        for (n, words, calls, kw), x in zip([("Next", "Next", [gm("btn_Next")], {}),
                                             ("Replay", "Replay", [gm("btn_Replay")], {}),
                                             ("Menu", "Menu", [gm("btn_MainMenu")], {}),
                                             ("MoreGames", "More games", [gm("btn_moreFun")], {"color": (0.2,0.5,0.3,1)})],
                                            (-360, -120, 120, 360))], dim=(0,0,0,0.2)),
    screen("PleaseWait", "Please wait...", [], active=True, dim=(0,0,0,0.85)),
]
canvas["children"] += screens

# The black image lies over everything; it takes taps only while an ad break makes it.
fade = {"name": "FadeCanvas", "components": [{"type": "Canvas", "sortingOrder": 100}], "children": [
    {"name": "Black", "components": [rect((0,0),(1,1), size=(0,0)), image((0,0,0,1), raycast=False)]}]}

# ---- Building blocks of the levels ----
def obj(name, pos=(0,0,0), comps=None, children=None, active=True, tag=None, rot=None, scale=None):
    o = {"name": name, "position": list(pos)}
    if rot: o["rotation"] = list(rot)
    if scale: o["scale"] = list(scale)
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    o["components"] = comps or []
    if children: o["children"] = children
    return o

def mesh(kind, color):
    return [{"type": "MeshFilter", "mesh": kind}, {"type": "MeshRenderer", "color": list(color)}]

def body(name, pos, size, color, rot=None):
    # A plain shape without a collider; the visible part of an object that keeps its pivot elsewhere.
    return obj(name, pos, mesh("box", color), rot=rot, scale=size)

def box(name, pos, size, color, tag=None, trigger=False, mesh=True, active=True, extra=None, children=None):
    comps = [{"type": "BoxCollider", "size": list(size), **({"isTrigger": True} if trigger else {})}]
    comps += extra or []
    o = {"name": name, "position": list(pos), "components": comps}
    if tag: o["tag"] = tag
    if not active: o["active"] = False
    # The drawn box is a child scaled to the collider, so the object's own children keep scale 1.
    shape = [{"name": "Shape", "scale": list(size),
              "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "color": list(color)}]}]
    kids = (shape if mesh else []) + (children or [])
    if kids: o["children"] = kids
    return o

MARKER_COLOR = [1, 0.85, 0.2, 1]
def marker(words, height=2.5, name="Marker", active=True, color=MARKER_COLOR):
    """A HUD marker above its parent's place."""
    return obj(name, (0, height, 0), [{"type": "HudMarker", "label": words, "color": list(color)}], active=active)

def zone(name, pos, level, path, size=(4,3,4), mark=None, actions=None, once=True, active=False, **opts):
    """A place of one task: off until its task starts; it reports (and spends itself, unless
    it is a place to stay in) when the player, or whatever it is tagged for, comes in."""
    acts = [mission(level)] if actions is None else actions
    if once: acts = acts + off(path)
    trig = {"type": "OnTriggerAndCollision", "useTag": True, "otherTag": "Player", **opts, "On_Trigger": acts}
    return box(name, pos, size, (0.2, 0.8, 0.3, 0.35), trigger=True, extra=[trig], active=active,
               children=[marker(mark)] if mark else None)

def task(statement, count, start=None, done=None):
    return {"Statement": statement, "count": count, "onTaskStart": start or [], "onTaskComplete": done or []}

def level_root(name, tasks, children, start=None, extra=None):
    return obj(name, active=False, comps=[
        {"type": "MissionAI", "objective": tasks, "onLevelStart": start or [], "onLevelStart_onClick": []}]
        + (extra or []), children=children)

# ---- Level 1: the tutorial yard, on foot ----
level1 = level_root(L1, [
    task("Walk to the harbour office.", 1, on(f"{P1}/Office"), off(f"{P1}/Office")),
    task("Check the three dock markers.", 3, on(f"{P1}/Markers"), off(f"{P1}/Markers")),
    task("Report back at the yard gate.", 1, on(f"{P1}/Gate"), off(f"{P1}/Gate") + [gm("LevelComplete", 2.0)])],
    start=on(TUTORIAL),
    extra=[{"type": "Tutorial", "JoyStickHand": f"{TUTORIAL}/HandFrame/Hand", "Enter": "/Canvas/GamePlay/Enter",
            "Exit": "/Canvas/GamePlay/Exit", "btnzoom": "/Canvas/GamePlay/Zoom",
            "OnStart": on(f"{TUTORIAL}/Tip/Look"),
            "OnMovement": off(f"{TUTORIAL}/Tip/Look") + on(f"{TUTORIAL}/Tip/Walk", f"{TUTORIAL}/HandFrame/Hand"),
            "OnMovementComplete": off(f"{TUTORIAL}/Tip/Walk", f"{TUTORIAL}/HandFrame/Hand") +
                                  on(f"{TUTORIAL}/Tip/Follow"),
            "OnVehicleEnter": [], "OnVehicleExit": [], "OnZoom": [],
            # The whole tutorial goes, whatever step it was at: later steps may still run,
            # but nothing of them shows.
            "OnTutorialComplete": off(TUTORIAL)}],
    children=[
        zone("Office", (0, 1.5, 20), L1, f"{P1}/Office", mark="Harbour office"),
        obj("Markers", active=False, children=[
            zone(n, p, L1, f"{P1}/Markers/{n}", mark="Dock marker", active=True)
            for n, p in (("MarkerA", (-15, 1.5, 30)), ("MarkerB", (0, 1.5, 40)), ("MarkerC", (15, 1.5, 30)))]),
        zone("Gate", (0, 1.5, -5), L1, f"{P1}/Gate", mark="Yard gate"),
    ])

# ---- Level 2: crates to the store, the shed, the east exit ----
# A crate is picked up by walking into it: it glides onto a carrying spot beside the
# player and travels with it, and vanishes into the store when the player brings it there.
def crate(name, pos):
    return box(name, pos, (1.5, 1.5, 1.5), (0.7, 0.45, 0.2, 1), tag="Crate", children=[
        zone("Pickup", (0, 0, 0), L2, f"{P2}/{name}/Pickup", size=(3, 3, 3), mark="Crate",
             actions=[call(f"{P2}/Carry{name}", "MoveToPos", "Animate")])])

def carrier(name, spot):
    return obj(f"Carry{name}", comps=[{"type": "MoveToPos", "pos": [f"/Player/{spot}"], "pickable": [f"{P2}/{name}"],
                                       "time": 0.4, "delay": 0, "delay_increment": 0}])

level2 = level_root(L2, [
    task("Carry the two crates into the store.", 2, on(f"{P2}/Store", f"{P2}/CrateA/Pickup", f"{P2}/CrateB/Pickup"),
         off(f"{P2}/Store")),
    task("Wait inside the shed while the crane passes.", 1, on(f"{P2}/Shed"), off(f"{P2}/Shed")),
    task("Leave the yard through the east exit.", 1, on(f"{P2}/Exit"), off(f"{P2}/Exit") + [gm("LevelComplete", 2.0)])],
    children=[
        crate("CrateA", (-6, 0.75, 12)), crate("CrateB", (6, 0.75, 12)),
        carrier("CrateA", "CarryLeft"), carrier("CrateB", "CarryRight"),
        # Takes in the crates (it hides what comes in tagged Crate); the player passes freely.
        zone("Store", (0, 1.5, 25), L2, f"{P2}/Store", size=(6, 3, 6), mark="Store", once=False,
             otherTag="Crate", hide_otherobect=True),
        # Fires in every step while the player stays; off for a second after each report.
        zone("Shed", (-20, 1.5, 25), L2, f"{P2}/Shed", mark="Shed", once=False, onTrigger="OnStay"),
        zone("Exit", (30, 1.5, 0), L2, f"{P2}/Exit", mark="East exit", onTrigger="OnExit"),
    ])

# ---- Level 3: the dry dock, the hull, the slipway ----
level3 = level_root(L3, [
    task("Inspect the dry dock.", 1, on(f"{P3}/DryDock"), off(f"{P3}/DryDock")),
    task("Walk the hull from bow to stern.", 2, on(f"{P3}/Bow", f"{P3}/Stern"), off(f"{P3}/Bow", f"{P3}/Stern")),
    task("Go to the slipway for the launch.", 1, on(f"{P3}/Slipway"), off(f"{P3}/Slipway") + [gm("LevelComplete", 2.0)])],
    children=[
        # Behind a fade to black: the report comes when the screen is dark.
        zone("DryDock", (0, 1.5, 30), L3, f"{P3}/DryDock", size=(8, 3, 8), mark="Dry dock", usefade=True),
        zone("Bow", (-10, 1.5, 45), L3, f"{P3}/Bow", mark="Bow"),
        zone("Stern", (10, 1.5, 45), L3, f"{P3}/Stern", mark="Stern"),
        zone("Slipway", (0, 1.5, 60), L3, f"{P3}/Slipway", size=(10, 3, 6), mark="Slipway"),
    ])

# ---- Level 4: the foreman, the crane, the deck plates ----
GESTURES = ["Inspecting", "one_hand_wave", "two_hand_wave", "Clapping", "ButtonPush", "Victory"]

def worker(name, pos, state, delay=1.5):
    return obj(name, pos, mesh("capsule", (0.95, 0.55, 0.1, 1)) + [
        {"type": "Animator", "parameters": GESTURES},
        {"type": "GenericAnimatorController", "animationstate": state, "delay": delay}])

def gesture(path, name): return call(path, "GenericAnimatorController", "SetState", name)
def showcase(level): return call(f"/Levels/{level}", "InvokeFadeEffect", "DoThis")

# After the level-complete screen is up the yard's camera hands over to the orbit around the ship.
SHOWCASE_DELAY = 2.5
def showcase_timer():
    return {"type": "InvokeFadeEffect", "wait": SHOWCASE_DELAY,
            "OnInvoke": [setactive("/Main Camera", False), setactive("/Showcase", True)]}

# Crane rails: the bridge runs along the crane camera's forward from z 5 to 30, the trolley along
# its right from x 0 to 10, so the far corner of the travel hangs over the bay. The crane is
# driven by the walking axes, so its drive is only on while the player sits at it.
BAY = (10, 1, 30)   # low: the block counts once it is nearly down
crane_rig = obj("Crane", (0, 0, 0), children=[
    obj("Drive", active=False, comps=[
        {"type": "ShipBuildingCrane", "body1": f"{P4}/Crane/Bridge", "body2": f"{P4}/Crane/Bridge/Trolley",
         "rope": f"{P4}/Crane/Bridge/Trolley/Rope", "cam": f"{P4}/CraneCam",
         "followpoint": f"{P4}/Crane/Bridge/Trolley/Rope/Hook", "follower": f"{P4}/HullBlock",
         "body1_min": [0, 10, 5], "body1_max": [0, 10, 30], "body2_min": [-10, 0, 0], "body2_max": [10, 0, 0],
         "rope_min": [1, 1, 1], "rope_max": [1, 9, 1], "rope_direction": [0, 1, 0], "speed": 5,
         "body1_axis": "Vertical", "body2_axis": "Horizontal", "rope_axis": "CraneRope"}]),
    obj("Bridge", (0, 10, 5), children=[
        body("Beam", (0, 0.5, 0), (30, 0.6, 1), (0.9, 0.75, 0.1, 1)),
        obj("Trolley", (0, 0, 0), mesh("box", (0.3, 0.3, 0.3, 1)), children=[
            obj("Rope", (0, 0, 0), scale=(1, 2, 1), children=[
                obj("Cable", (0, -0.5, 0), mesh("cylinder", (0.1, 0.1, 0.1, 1)), scale=(0.05, 0.5, 0.05)),
                # The hook hangs one rope length below the trolley.
                obj("Hook", (0, -1, 0))])])]),
    body("LegWest", (-15, 5, 17), (1, 10, 1), (0.9, 0.75, 0.1, 1)),
    body("LegEast", (15, 5, 17), (1, 10, 1), (0.9, 0.75, 0.1, 1))])

# At the crane the player sits in its cab: the walker and its stick are put away, the crane's
# camera and controls come up (the main camera is the first active one tagged so).
def at_crane(on_):
    return [setactive("/Main Camera", not on_), setactive(f"{P4}/CraneCam", on_),
            setactive("/Player", not on_), setactive("/Canvas/GamePlay/Joystick", not on_),
            setactive("/Canvas/GamePlay/Level4", on_), setactive(f"{P4}/Crane/Drive", on_)]

level4 = level_root(L4, [
    task("Meet the foreman at the crane.", 1, on(f"{P4}/ForemanSpot"),
         off(f"{P4}/ForemanSpot") + [gesture(f"{P4}/Foreman", "one_hand_wave")]),
    # The crane is driven through its own camera: its stick moves the load along that view. The
    # player keeps the crane through the pause, to set the block down, and leaves it as the
    # plates come up.
    task("Lower the hull block into the glowing bay.", 1,
         at_crane(True) + on(f"{P4}/Bay") + [call(f"{P4}/Glows", "Effect", "Glow_In")],
         off(f"{P4}/Bay") + [call(f"{P4}/Glows", "Effect", "Destroy"), gesture(f"{P4}/Foreman", "Clapping"),
                             gesture(f"{P4}/Welder", "Clapping")]),
    task("Fit the deck plates onto the hull.", 1,
         at_crane(False) + on("/Canvas/GamePlay/Level4Fit", f"{P4}/Hull/Marker") +
         [call(f"{P4}/Glows", "Effect", "Glow_Out")],
         off("/Canvas/GamePlay/Level4Fit", f"{P4}/Hull/Marker") +
         [call(f"{P4}/Glows", "Effect", "Destroy"), call(f"{P4}/Glows", "Effect", "Glow"),
          gesture(f"{P4}/Foreman", "Victory"), gesture(f"{P4}/Welder", "Victory"),
          gm("LevelComplete", 2.0), showcase(L4)])],
    extra=[showcase_timer()], children=[
    worker("Foreman", (-6, 1, 10), "Inspecting"),
    worker("Welder", (-13, 1, 24), "ButtonPush"),
    zone("ForemanSpot", (-6, 1.5, 8), L4, f"{P4}/ForemanSpot", size=(3, 3, 3), mark="Foreman"),
    # High behind the rails, aimed at the middle of the crane's travel: the whole of it, the
    # block at any height and the bay stay below the top row.
    obj("CraneCam", (0, 24, -12), [{"type": "Camera", "fieldOfView": 50}], rot=(34, 0, 0), tag="MainCamera",
        active=False),
    crane_rig,
    obj("HullBlock", (0, 8, 5), mesh("box", (0.5, 0.55, 0.6, 1)) + [{"type": "BoxCollider"}],
        tag="Load", scale=(1.5, 1.5, 1.5)),
    zone("Bay", BAY, L4, f"{P4}/Bay", size=(4, 2, 4), mark="Bay", otherTag="Load"),
    # Glow_In marks the bay, Glow_Out the plate pallet, Glow the finished hull.
    obj("Glows", comps=[{"type": "Effect", "Glow_InPrefab": f"{P4}/Glows/BayGlow",
                         "Glow_OutPrefab": f"{P4}/Glows/PalletGlow", "GlowPrefab": f"{P4}/Glows/HullGlow"}],
        children=[obj(n, p, mesh("sphere", (1, 0.9, 0.3, 0.4)), scale=(3, 0.3, 3))
                  for n, p in (("BayGlow", (10, 0.1, 30)), ("PalletGlow", (-10, 0.1, 18)), ("HullGlow", (-10, 0.1, 30)))]),
    # The plates go onto its deck, 1.2 up, where the slots lie.
    obj("Hull", (-10, 0, 30), children=[
        body("Shape", (0, 0.6, 0), (3, 1.2, 7), (0.25, 0.3, 0.45, 1)), marker("Hull", active=False)] + [
        obj(f"Slot{i+1}", (0, 1.2, -2 + 2*i), rot=(0, 90, 0), scale=(1.8, 0.1, 1.2)) for i in range(3)]),
    # The arranger is an authoring tool the game never runs: docs/recipes.md lays the plates
    # out with it through shipyard edit.
    obj("Pallet", (-10, 0.2, 18), mesh("box", (0.55, 0.4, 0.2, 1)) +
        [{"type": "ArrangingChildObjects", "newName": "Plate", "columns": 2}], children=[
        obj(f"Plate{i+1}", (0, 0.3 + 0.2*i, 0), mesh("box", (0.7, 0.7, 0.75, 1)), scale=(1.8, 0.1, 1.2))
        for i in range(3)]),
    obj("Fitter", comps=[{"type": "MoveToPos", "pos": [f"{P4}/Hull/Slot{i+1}" for i in range(3)],
                          "pickable": [f"{P4}/Pallet/Plate{i+1}" for i in range(3)], "time": 1.2,
                          "delay": 0, "delay_increment": 0.3, "parent_to_destory": f"{P4}/Pallet",
                          "otherparent": f"{P4}/Hull", "onAnimationComplete": [mission(L4)]}]),
    obj("YardSounds", (0, 2, 20), [{"type": "RandomSounds", "sounds": CLIPS}]),
])

# ---- Level 5: the truck, the two loading bays, the crew ----
# The truck stands beside the road facing +z; the cargo on its bed carries it through the bays.
truck = obj("Truck", (8, 0, 5), [
    {"type": "CharacterController", "center": [0, 1.3, 0], "radius": 1.2, "height": 2.6},
    {"type": "CarController", "maxSpeed": 10, "acceleration": 8},
    {"type": "EnterExitVehicle", "btnEnter": "/Canvas/GamePlay/Level5/EnterSlot/Enter",
     "btnExit": "/Canvas/GamePlay/Level5/ExitSlot/Exit",
     "fps_controls": "/Canvas/GamePlay/Joystick", "driving_controls": "/Canvas/GamePlay/Level5/Drive",
     "vehicle_camera": f"{P5}/Truck/TruckCam", "FPS_Camera": "/Main Camera", "FPS_Weapons": f"{P5}/Hands",
     "FPS_Player": "/Player", "FPS_Effects": f"{P5}/Dust"}], children=[
    body("Cab", (0, 1.4, 1.6), (2.4, 1.8, 1.6), (0.8, 0.15, 0.1, 1)),
    body("Bed", (0, 1.0, -1), (2.4, 0.4, 3.4), (0.3, 0.3, 0.3, 1)),
    obj("Cargo", (0, 1.8, -1), mesh("box", (0.7, 0.7, 0.75, 1)) + [{"type": "BoxCollider", "size": [2, 1, 2]}],
        tag="Cargo"),
    marker("Truck", 3.5, name="CabMarker", active=False, color=(0.2, 0.8, 1, 1)),
    # High and far enough back that the truck stays in the middle, clear of the pedals.
    obj("TruckCam", (0, 6, -12), [{"type": "Camera", "fieldOfView": 60}], rot=(18, 0, 0), tag="MainCamera",
        active=False)] + [
    obj(f"Wheel{i+1}", (x, 0.5, z), mesh("cylinder", (0.1, 0.1, 0.1, 1)) +
        [{"type": "WheelMover", "turnSpeed": 12, "Y": True}], rot=(0, 0, 90), scale=(1, 0.3, 1))
    for i, (x, z) in enumerate(((-1.3, 1.6), (1.3, 1.6), (-1.3, -1.8), (1.3, -1.8)))])

def crew(name, pos, rot):
    # Walks up to the player from anywhere in the yard, then stands; its greeting reports
    # once the player is within reach.
    return obj(name, pos, mesh("capsule", (0.2, 0.5, 0.9, 1)) + [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8},
        {"type": "Animation", "clips": {"Idle": 2.0, "Walk": 0.8}, "clip": "Idle", "wrapMode": "loop"},
        {"type": "PlayerFollower", "targetPlayer": "/Player", "followRange": 200, "maxForwardSpeed": 0.3,
         "Idle": "Idle", "Walk": "Walk"}], rot=rot, children=[
        zone("Greet", (0, 1.5, 0), L5, f"{P5}/Crew/{name}/Greet", size=(7, 3, 7), mark="Crew", active=True)])

# Reached by the cargo on the truck's bed; a bay spends itself at once, so backing in and out
# again does not count it twice.
def bay(name, z, words):
    return zone(name, (8, 1.5, z), L5, f"{P5}/{name}", size=(8, 3, 6), mark=words, otherTag="Cargo")

# The hut stands off the road, west of where it ends, so the bays do not lead past it.
HUT = (-22, 1.5, 66)
level5 = level_root(L5, [
    task("Walk over to the truck.", 1, on(f"{P5}/TruckSide"), off(f"{P5}/TruckSide")),
    task("Climb into the cab.", 1, on("/Canvas/GamePlay/Level5/EnterSlot", f"{P5}/Truck/CabMarker"),
         off("/Canvas/GamePlay/Level5/EnterSlot", f"{P5}/Truck/CabMarker")),
    task("Drive the plates through both loading bays.", 2, on(f"{P5}/BayA", f"{P5}/BayB"), off(f"{P5}/BayA", f"{P5}/BayB")),
    # The Exit button comes up once the truck stands at the hut, by the crew.
    task("Park at the crew hut and step out.", 1, on(f"{P5}/Hut"), off(f"{P5}/Hut", "/Canvas/GamePlay/Level5/ExitSlot")),
    task("Wait for the crew to join you.", 2, on(f"{P5}/Crew"), [gm("LevelComplete", 2.0), showcase(L5)])],
    start=on("/Canvas/GamePlay/Level5"), extra=[showcase_timer()], children=[
    truck,
    obj("Hands", (0, 1.2, 0.3)), obj("Dust", (0, 0.1, 0)),
    zone("TruckSide", (5, 1.5, 5), L5, f"{P5}/TruckSide", size=(3, 3, 3), mark="Truck"),
    bay("BayA", 30, "Loading bay A"), bay("BayB", 50, "Loading bay B"),
    zone("Hut", HUT, L5, f"{P5}/Hut", size=(10, 3, 8), mark="Crew hut", otherTag="Cargo",
         actions=on("/Canvas/GamePlay/Level5/ExitSlot")),
    # Behind the parking place, far enough that a player stepping out of a truck parked there
    # cannot come out inside it.
    box("HutHouse", (HUT[0], 1.5, HUT[2] + 14), (6, 3, 6), (0.5, 0.35, 0.25, 1)),
    obj("Crew", active=False, children=[crew("CrewA", (-34, 0, 76), (0, 120, 0)),
                                        crew("CrewB", (-10, 0, 80), (0, 230, 0))]),
    # Cones dropped above the yard settle on whatever lies below; the one over the ramp tilts with it.
    obj("Ramp", (-12, 0, 40), [{"type": "BoxCollider", "size": [6, 1, 10]}] + mesh("box", (0.4, 0.4, 0.35, 1)),
        rot=(-15, 0, 0)),
    obj("ConeFlat", (-4, 3, 20), [{"type": "AlignAI"}], children=[
        obj("Shape", (0, 0.4, 0), mesh("cylinder", (1, 0.5, 0, 1)), scale=(0.4, 0.4, 0.4))]),
    obj("ConeRamp", (-12, 4, 40), [{"type": "AlignAI"}], children=[
        obj("Shape", (0, 0.4, 0), mesh("cylinder", (1, 0.5, 0, 1)), scale=(0.4, 0.4, 0.4))]),
])

# ---- Level 6: the rifle, the lookout, the lions ----
# The rifle rides at the player's eye (its holder follows the eye) and shoots along the view
# of the main camera, through the crosshair; its zoom narrows that view.
def lion(group, z):
    return obj(group, (0, 0, z), children=[obj("Lion", (0, 0, 0), mesh("capsule", (0.8, 0.6, 0.2, 1)) + [
        {"type": "CharacterController", "center": [0, 0.8, 0], "radius": 0.6, "height": 1.6},
        {"type": "Health", "maxHealth": 50},
        {"type": "CreatureAI", "speed": 4, "attackRange": 1.8, "attackDamage": 10, "attackInterval": 1.5,
         "corpseSeconds": 0.5},
        {"type": "HudMarker", "label": "Lion", "color": [1, 0.2, 0.1, 1]}], rot=(0, 180, 0))])

level6 = level_root(L6, [
    task("Take the rifle from the rack.", 1, on(f"{P6}/Rack"),
         off(f"{P6}/Rack", f"{P6}/RackRifle") + on(f"{P6}/Scope/Rifle", "/Canvas/GamePlay/Level6")),
    task("Climb the lookout.", 1, on(f"{P6}/Lookout"), off(f"{P6}/Lookout")),
    task("Stop the three lions.", 3, on(f"{P6}/Pride"), [gm("LevelComplete", 2.0), showcase(L6)])],
    # The one way to lose here besides running out of bullets (the counter says that itself).
    start=[gm("SetGameOverReason", "The lions got you.")], extra=[showcase_timer()], children=[
    obj("Scope", (0, 1.1, 0), [{"type": "PositionMapper", "target": "/Player/Eye", "follower": f"{P6}/Scope"}],
        children=[obj("Rifle", (0.25, -0.2, 0.5), mesh("box", (0.2, 0.2, 0.2, 1)) + [
            {"type": "Weapon", "fireButton": "F", "camera": "/Main Camera", "range": 100, "damage": 25,
             "fireInterval": 0.25, "zoomFieldsOfView": [60, 40, 25, 12]}], scale=(0.08, 0.08, 0.8), active=False)]),
    body("RackRifle", (1.5, 1.2, 6), (0.08, 0.08, 0.8), (0.2, 0.2, 0.2, 1)),
    zone("Rack", (0, 1.5, 6), L6, f"{P6}/Rack", size=(3, 3, 3), mark="Rifle rack"),
    zone("Lookout", (0, 1.5, 14), L6, f"{P6}/Lookout", size=(3, 3, 3), mark="Lookout"),
    obj("Pride", active=False, children=[lion("A", 40), lion("B", 55), lion("C", 70)]),
])

levels = {"name": "Levels", "children": [level1, level2, level3, level4, level5, level6]}

# The finished ship on the level-complete screen, seen by an orbiting camera.
showcase_obj = obj("Showcase", active=False, comps=[
    {"type": "CameraRotate", "cam": "/Showcase/OrbitCam", "zoom": 22, "normal": 40, "smooth": 5}], children=[
    obj("Ship", children=[body("Hull", (0, 1, 0), (3, 2, 12), (0.2, 0.25, 0.45, 1)),
                          body("Deck", (0, 2.1, 0), (3, 0.2, 12), (0.7, 0.7, 0.75, 1)),
                          body("Bridge", (0, 3, -3.5), (2.4, 1.6, 2), (0.95, 0.95, 0.95, 1))]),
    obj("OrbitCam", (0, 6, -16), [{"type": "Camera", "fieldOfView": 40}], tag="MainCamera")])

# The yard is fenced: nobody walks or drives off the edge of the world.
GROUND_CENTRE, GROUND_SIZE, FENCE_HEIGHT = (0, 25), 120, 4
def fences():
    cx, cz, half = GROUND_CENTRE[0], GROUND_CENTRE[1], GROUND_SIZE / 2
    sides = [("North", (cx, cz + half), (GROUND_SIZE, 1)), ("South", (cx, cz - half), (GROUND_SIZE, 1)),
             ("East", (cx + half, cz), (1, GROUND_SIZE)), ("West", (cx - half, cz), (1, GROUND_SIZE))]
    return obj("Fence", children=[box(n, (x, FENCE_HEIGHT / 2, z), (w, FENCE_HEIGHT, d), (0.55, 0.5, 0.4, 1))
                                  for n, (x, z), (w, d) in sides])

PIVOT_HEIGHT, CAMERA_BACK, CAMERA_TILT = 2.4, 5.5, 12
# Where the walker puts the camera for a player standing at the origin, so the first picture agrees.
CAMERA_START = [0, round(PIVOT_HEIGHT + CAMERA_BACK * math.sin(math.radians(CAMERA_TILT)), 3),
                round(-CAMERA_BACK * math.cos(math.radians(CAMERA_TILT)), 3)]

scene = {"objects": [
    # The on-foot view. The player's walker carries it a few metres behind a point above the
    # player's head, so the player sees itself low in the picture and the yard ahead. It stays at
    # the top of the scene: the truck puts it away with the player and hands it back there.
    {"name": "Main Camera", "tag": "MainCamera", "position": CAMERA_START, "rotation": [CAMERA_TILT, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 60}]},
    # The ad manager and the remote ad switch, ahead of the level flow controller, which asks the
    # manager for sequence 0 as it wakes; the first scene that holds them keeps them across loads.
    {"name": "MorvaSdk", "components": [
        {"type": "MorvaSdk", "admobBanner": True, "MorvaCrossPromo": "templates/CrossPromo.json",
         "adSequences": [
             {"adSequence": ["ADMOBINTERSTITIAL", "MORVAINTERSTITIAL"], "failOver": "MORVAINTERSTITIAL", "skipFirst": True},
             {"adSequence": ["ADMOBINTERSTITIAL", "UnityVideo", "MORVAINTERSTITIAL"],
              "failOver": "MORVAINTERSTITIAL", "skipFirst": False}],
         "gpMoreFunURL": "https://play.google.com/store/apps/developer?id=Shipyard+Games",
         "gpAdmobBannerID": "shipyard/banner", "gpAdmobInterstitialID": "shipyard/interstitial",
         "gpAdmobHouseInterstitialID": "shipyard/house", "gpAdmobRewardedID": "shipyard/rewarded",
         "gpUnityAdsID": "shipyard-video"}]},
    {"name": "MorvaServerAds", "components": [{"type": "MorvaServerAds"}]},
    {"name": "GameManager", "components": [
        {"type": "GameManager", "pnLevelComplete": "/Canvas/LevelComplete", "pnGamePlay": "/Canvas/GamePlay",
         "pnGameOver": "/Canvas/GameOver", "pnPause": "/Canvas/Pause", "nextButton": "/Canvas/LevelComplete/Next",
         "pnPleaseWait": "/Canvas/PleaseWait", "blackscreen": "/FadeCanvas/Black",
         "pnMission": "/Canvas/GamePlay/MissionSlot/Mission", "txtMission": "/Canvas/GamePlay/MissionSlot/Mission/Text",
         "objective_text": "/Canvas/GamePlay/Counter/Done", "total_objective_text": "/Canvas/GamePlay/Counter/Total",
         "txtReason": "/Canvas/GameOver/Reason"}]},
    {"name": "LevelManager", "components": [
        {"type": "LevelManager", "Levels": [f"/Levels/{n}" for n in (L1, L2, L3, L4, L5, L6)]}]},
    # Places its markers for the main camera of the moment: the walker's, the crane's, the truck's.
    {"name": "HUD", "components": [{"type": "HudMarkers"}]},
    box("Ground", (GROUND_CENTRE[0], -0.5, GROUND_CENTRE[1]), (GROUND_SIZE, 1, GROUND_SIZE), (0.35, 0.38, 0.35, 1)),
    fences(),
    {"name": "Player", "tag": "Player", "position": [0, 0, 0],
     "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8},
                    {"type": "MeshFilter", "mesh": "capsule"}, {"type": "MeshRenderer", "color": [0.9, 0.6, 0.1, 1]},
                    # Lions bite it; at 0 the level is lost.
                    {"type": "Health", "maxHealth": 100},
                    # The stick walks it, a drag on the look area (or with the mouse) turns it.
                    {"type": "FirstPersonController", "walkSpeed": 5, "lookButton": 0, "camera": "/Main Camera",
                     "eye": "/Player/CameraPivot", "cameraDistance": CAMERA_BACK, "minPitch": -40, "maxPitch": 60}],
     # Eye height, where the rifle's scope rides in level 6; the view turns about the pivot. The
     # carrying spots take level 2's crates, half their size, at the player's sides.
     "children": [{"name": "Eye", "position": [0, 1.1, 0]}, {"name": "CameraPivot", "position": [0, PIVOT_HEIGHT, 0]},
                  {"name": "CarryLeft", "position": [-0.9, 1.1, 0.3], "scale": [0.5, 0.5, 0.5]},
                  {"name": "CarryRight", "position": [0.9, 1.1, 0.3], "scale": [0.5, 0.5, 0.5]}]},
    levels, showcase_obj, canvas, fade]}

def keyed_buttons(o, path=""):
    """Turns each KEY_PRESSES mark into a KeyAction pressing the button it sits on, and a
    slider's "keys" into key actions that set its value."""
    here = f"{path}/{o['name']}"
    comps = o.get("components", [])
    for i, c in enumerate(comps):
        if c == KEY_PRESSES:
            comps[i] = keyaction(USE_KEY, [call(here, "Button", "Press")])
    for key, value in o.pop("keys", []):
        comps.append(keyaction(key, [call(here, "Slider", "SetValue", value)]))
    for child in o.get("children", []):
        keyed_buttons(child, here)

for root in scene["objects"]:
    keyed_buttons(root)
dress_gameplay(scene)
write_scene("Gameplay", scene)
