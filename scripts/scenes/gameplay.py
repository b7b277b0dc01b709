# Writes content/scenes/Gameplay.json (levels 1-6, their HUD and screens), dressed with models
# and sounds by dressing.py. The scene file is what the game reads; this is how its many
# repeated parts are kept consistent. Run from anywhere:
#   python3 scripts/scenes/gameplay.py
import math

from dressing import dress_gameplay
from scene_parts import call, image, rect, setactive, text, write_scene

# The yard's sounds that play at random over its ambience (made by scripts/assets).
CLIPS = ["audio/yard_hammer.wav", "audio/yard_gull.wav", "audio/yard_horn.wav"]


def button(calls):
    return {"type": "Button", "onClick": calls}

def call(target, comp, op, arg=None):
    d = {"target": target, "component": comp, "op": op}
    if arg is not None: d["arg"] = arg
    return d

def setactive(path, on): return call(path, "SceneObject", "SetActive", on)

GM = "/GameManager"
def gm(op, arg=None): return call(GM, "GameManager", op, arg)

def btn(name, label, pos, calls, size=(260, 80), color=(0.15,0.45,0.75,1), amin=(0.5,0.5), pivot=(0.5,0.5)):
    return {"name": name, "components": [rect(amin=amin, pivot=pivot, pos=pos, size=size), image(color), button(calls)],
            "children": [{"name": "Label", "components": [rect((0,0),(1,1), size=(0,0)), text(label, 30)]}]}

def screen(name, title, buttons, active=False, dim=(0,0,0,0.7)):
    o = {"name": name, "components": [rect((0,0),(1,1), size=(0,0)), image(dim)],
         "children": [{"name": "Title", "components": [rect(pos=(0,180), size=(800,100)), text(title, 56)]}] + buttons}
    if not active: o["active"] = False
    return o

def hold(name, label, pos, size=(140,100), amin=(1,0), **fields):
    return {"name": name, "components": [rect(amin=amin, pos=pos, size=size), image((0.2,0.2,0.2,0.6)),
                                         {"type": "HoldButton", **fields}],
            "children": [{"name": "Label", "components": [rect((0,0),(1,1), size=(0,0)), text(label, 26)]}]}

# The statement panel stays shown over the lower middle of the screen (x 190..1090, y 110..330
# on 1280x720), so the levels' controls sit above it. The zoom dial spans x 690..1030 at y 620.
DIAL_POS, DIAL_SIZE = (-420, 620), (340, 60)

def level_panels():
    """The new levels' own controls: hidden until their level's mission shows them."""
    crane = {"name": "Level4", "active": False, "children": [
        # The crane's three input axes: the stick moves the bridge and trolley, the buttons the rope.
        {"name": "CraneStick", "components": [rect((1,0), pos=(-150,480), size=(240,240)), image((1,1,1,0.25)),
                                              {"type": "Joystick", "horizontalAxis": "CraneSide",
                                               "verticalAxis": "CraneForward",
                                               "knob": "/Canvas/GamePlay/Level4/CraneStick/Knob"}],
         "children": [{"name": "Knob", "components": [rect(size=(110,110)), image((1,1,1,0.6))]}]},
        hold("RopeUp", "Up", (-370, 540), axis="CraneRope", value=-1),
        hold("RopeDown", "Down", (-370, 410), axis="CraneRope", value=1)]}
    fit = btn("Fit", "Fit plates", (0, 250), [call("/Levels/Level4/Fitter", "MoveToPos", "Animate"),
                                              setactive("/Canvas/GamePlay/Level4Fit", False)])
    truck = {"name": "Level5", "active": False, "children": [
        # Own Enter/Exit buttons: each click is also the report for its task.
        {**btn("Enter", "Enter", (-130, 420), [call("/Levels/Level5", "MissionAI", "MissionDone")],
               size=(200,80), amin=(1,0)), "active": False},
        {**btn("Exit", "Exit", (-130, 520), [call("/Levels/Level5", "MissionAI", "MissionDone")],
               size=(200,80), amin=(1,0)), "active": False},
        {"name": "Drive", "active": False, "children": [
            hold("Gas", "Gas", (-360, 420), axis="Vertical", value=1),
            hold("Brake", "Brake", (-520, 420), axis="Vertical", value=-1),
            hold("Left", "<", (100, 420), amin=(0,0), axis="Horizontal", value=-1),
            hold("Right", ">", (260, 420), amin=(0,0), axis="Horizontal", value=1)]}]}
    weapon = {"name": "Level6", "active": False, "children": [
        hold("Fire", "Fire", (-130, 450), size=(180,180), key="F"),
        {"name": "ZoomDial", "components": [
            rect((1,0), pos=DIAL_POS, size=DIAL_SIZE), image((1,1,1,0.3)),
            {"type": "Slider", "minValue": 0, "maxValue": 170, "value": 0,
             "onValueChanged": [call("/Canvas/GamePlay/Level6/ZoomDial", "CircularSlider", "onValueChange",
                                     "/Canvas/GamePlay/Level6/ZoomDial")]},
            {"type": "CircularSlider", "nob": "/Canvas/GamePlay/Level6/ZoomDial/Knob",
             "gun": "/Levels/Level6/Scope/Rifle"}],
         "children": [{"name": "Knob", "components": [rect(size=(60,60)), image((1,0.8,0.2,1), raycast=False)]}]},
        {"name": "Bullets", "components": [rect((0.5,1), pivot=(0.5,1), pos=(0,-20), size=(400,50)),
                                           {"type": "BulletsScript", "bullets": BULLETS,
                                            "bullets_images": [f"/Canvas/GamePlay/Level6/Bullets/B{i+1}"
                                                               for i in range(BULLETS)]}],
         "children": [{"name": f"B{i+1}", "components": [rect((0,0.5), pos=(25 + 50*i, 0), size=(30,44)),
                                                        image((0.9,0.75,0.2,1), raycast=False)]}
                      for i in range(BULLETS)]}]}
    return [crane, {**fit, "name": "Level4Fit", "active": False}, truck, weapon]

BULLETS = 7

canvas = {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
    # Look-around area first, so every button above it takes its own taps.
    {"name": "LookArea", "components": [rect((0,0),(1,1), size=(0,0)), image((0,0,0,0)), {"type": "SwipeArea"}]},
    {"name": "GamePlay", "components": [rect((0,0),(1,1), size=(0,0))], "children": [
        btn("Pause", "II", (-20,-20), [gm("btn_pause")], size=(90,90), amin=(1,1), pivot=(1,1)),
        {"name": "Counter", "components": [rect((0,1), pivot=(0,1), pos=(20,-20), size=(260,90)), image((0,0,0,0.5), raycast=False)],
         "children": [
            {"name": "Done", "components": [rect((0,0),(0.45,1), size=(0,0)), text("0", 44)]},
            {"name": "Slash", "components": [rect((0.45,0),(0.55,1), size=(0,0)), text("/", 44)]},
            {"name": "Total", "components": [rect((0.55,0),(1,1), size=(0,0)), text("10", 44)]}]},
        {"name": "Joystick", "components": [rect((0,0), pos=(150,150), size=(220,220)), image((1,1,1,0.25)),
                                            {"type": "Joystick", "knob": "/Canvas/GamePlay/Joystick/Knob"}],
         "children": [{"name": "Knob", "components": [rect(size=(110,110)), image((1,1,1,0.6))]}]},
        {"name": "Hand", "components": [rect((0,0), pos=(150,150), size=(90,90)), image((1,0.85,0.6,1), raycast=False)]},
        btn("Enter", "Enter", (-130, 150), [], size=(200,80), amin=(1,0)),
        btn("Exit", "Exit", (-130, 60), [], size=(200,80), amin=(1,0)),
        btn("Zoom", "Zoom", (-350, 60), [], size=(160,80), amin=(1,0)),
    ] + level_panels()},
    # Flashed by the hit flash when the player is bitten; never takes taps.
    {"name": "HitOverlay", "components": [rect((0,0),(1,1), size=(0,0)), image((0.8,0,0,0), raycast=False),
                                          {"type": "OnPlayerHit"}]},
    # The statement panel hangs from its bottom edge: at y 500 it rests above the screen, at
    # -500 it shows across the middle, clear of the corner controls. A tap on it lifts it out.
    {"name": "Mission", "components": [rect((0.5,1), pivot=(0.5,0), pos=(0,500), size=(760,180)),
                                       image((0.05,0.1,0.2,0.9)), button([gm("HideMissioStatement")])],
     "children": [{"name": "Text", "components": [rect((0,0),(1,1), size=(-40,-40)), text("", 34)]},
                  {"name": "Hint", "components": [rect((0.5,0), pos=(0,20), size=(600,40)), text("Tap to start", 22, (0.8,0.8,0.8,1))]}]},
    screen("Pause", "Paused", [btn("Resume", "Resume", (0,40), [gm("btn_resume")]),
                               btn("Replay", "Replay", (0,-60), [gm("btn_Replay")]),
                               btn("Menu", "Menu", (0,-160), [gm("btn_MainMenu")])]),
    screen("GameOver", "Mission failed", [btn("Replay", "Replay", (0,-20), [gm("btn_Replay")]),
                                          btn("Menu", "Menu", (0,-120), [gm("btn_MainMenu")])]),
    screen("LevelComplete", "Level complete", [btn("Next", "Next", (0,20), [gm("btn_Next")]),
                                               btn("Replay", "Replay", (0,-80), [gm("btn_Replay")]),
                                               btn("Menu", "Menu", (0,-180), [gm("btn_MainMenu")])]),
    screen("PleaseWait", "Please wait...", [], active=True, dim=(0,0,0,0.85)),
]}
# The black image lies over everything; it takes taps only while an ad break makes it.
fade = {"name": "FadeCanvas", "components": [{"type": "Canvas", "sortingOrder": 100}], "children": [
    {"name": "Black", "components": [rect((0,0),(1,1), size=(0,0)), image((0,0,0,1), raycast=False)]}]}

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

def zone(name, pos, level, size=(4,3,4), path=None, once=True, **opts):
    # A place that is reached once goes away when it reports, so a player standing in it
    # cannot report it again when its collider comes back on.
    actions = [call(f"/Levels/{level}", "MissionAI", "MissionDone")]
    if once and path: actions.append(setactive(path, False))
    trig = {"type": "OnTriggerAndCollision", **opts, "On_Trigger": actions}
    return box(name, pos, size, (0.2, 0.8, 0.3, 0.35), trigger=True, extra=[trig])

def task(statement, count, done=None):
    return {"Statement": statement, "count": count, "onTaskComplete": done or []}

L1, L2, L3 = "Level1", "Level2", "Level3"
levels = {"name": "Levels", "children": [
    {"name": L1, "active": False, "components": [
        {"type": "MissionAI", "objective": [
            task("Walk to the harbour office.", 1, [setactive(f"/Levels/{L1}/Office", False), setactive(f"/Levels/{L1}/Markers", True)]),
            task("Check the three dock markers.", 3, [setactive(f"/Levels/{L1}/Gate", True)]),
            task("Report back at the yard gate.", 1, [gm("LevelComplete", 2.0)])],
         "onLevelStart": [], "onLevelStart_onClick": []},
        {"type": "Tutorial", "JoyStickHand": "/Canvas/GamePlay/Hand", "Enter": "/Canvas/GamePlay/Enter",
         "Exit": "/Canvas/GamePlay/Exit", "btnzoom": "/Canvas/GamePlay/Zoom",
         "OnStart": [], "OnMovement": [], "OnMovementComplete": [], "OnVehicleEnter": [], "OnVehicleExit": [],
         "OnZoom": [], "OnTutorialComplete": [setactive("/Canvas/GamePlay/Hand", False)]}],
     "children": [
        zone("Office", (0, 1.5, 20), L1, path=f"/Levels/{L1}/Office", useTag=True, otherTag="Player"),
        {"name": "Markers", "active": False, "children": [
            zone("MarkerA", (-15, 1.5, 30), L1, path=f"/Levels/{L1}/Markers/MarkerA", useTag=True, otherTag="Player"),
            zone("MarkerB", (0, 1.5, 40), L1, path=f"/Levels/{L1}/Markers/MarkerB", useTag=True, otherTag="Player"),
            zone("MarkerC", (15, 1.5, 30), L1, path=f"/Levels/{L1}/Markers/MarkerC", useTag=True, otherTag="Player")]},
        {"name": "Gate", "active": False, "children": [
            zone("GateZone", (0, 1.5, -5), L1, path=f"/Levels/{L1}/Gate", useTag=True, otherTag="Player")]},
     ]},
    {"name": L2, "active": False, "components": [
        {"type": "MissionAI", "objective": [
            task("Carry the two crates into the store.", 2, [setactive(f"/Levels/{L2}/Shed", True)]),
            task("Wait inside the shed while the crane passes.", 1,
                 [setactive(f"/Levels/{L2}/Shed", False), setactive(f"/Levels/{L2}/Exit", True)]),
            task("Leave the yard through the east exit.", 1, [gm("LevelComplete", 2.0)])],
         "onLevelStart": [], "onLevelStart_onClick": []}],
     "children": [
        box("CrateA", (-6, 0.75, 12), (1.5, 1.5, 1.5), (0.7, 0.45, 0.2, 1), tag="Crate"),
        box("CrateB", (6, 0.75, 12), (1.5, 1.5, 1.5), (0.7, 0.45, 0.2, 1), tag="Crate"),
        zone("Store", (0, 1.5, 25), L2, size=(6, 3, 6), useTag=True, otherTag="Crate", hide_otherobect=True),
        {"name": "Shed", "active": False, "children": [
            # Fires in every step while the player stays; off for a second after each report.
            zone("ShedZone", (-20, 1.5, 25), L2, once=False, useTag=True, otherTag="Player", onTrigger="OnStay")]},
        {"name": "Exit", "active": False, "children": [
            zone("ExitZone", (30, 1.5, 0), L2, path=f"/Levels/{L2}/Exit", useTag=True, otherTag="Player", onTrigger="OnExit")]},
     ]},
    {"name": L3, "active": False, "components": [
        {"type": "MissionAI", "objective": [
            task("Inspect the dry dock.", 1),
            task("Walk the hull from bow to stern.", 2),
            task("Go to the slipway for the launch.", 1, [gm("LevelComplete", 2.0)])],
         "onLevelStart": [], "onLevelStart_onClick": []}],
     "children": [
        # Behind a fade to black: the report comes when the screen is dark.
        zone("DryDock", (0, 1.5, 30), L3, size=(8, 3, 8), path=f"/Levels/{L3}/DryDock", useTag=True, otherTag="Player",
             usefade=True),
        zone("Bow", (-10, 1.5, 45), L3, path=f"/Levels/{L3}/Bow", useTag=True, otherTag="Player"),
        zone("Stern", (10, 1.5, 45), L3, path=f"/Levels/{L3}/Stern", useTag=True, otherTag="Player"),
        zone("Slipway", (0, 1.5, 60), L3, size=(10, 3, 6), path=f"/Levels/{L3}/Slipway", useTag=True,
             otherTag="Player"),
     ]},
]}

# ---- Levels 4-6: the crane, the truck and the rifle. ----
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

GESTURES = ["Inspecting", "one_hand_wave", "two_hand_wave", "Clapping", "ButtonPush", "Victory"]

def worker(name, pos, state, delay=1.5):
    return obj(name, pos, mesh("capsule", (0.95, 0.55, 0.1, 1)) + [
        {"type": "Animator", "parameters": GESTURES},
        {"type": "GenericAnimatorController", "animationstate": state, "delay": delay}])

def gesture(path, name): return call(path, "GenericAnimatorController", "SetState", name)
def mission(level): return call(f"/Levels/{level}", "MissionAI", "MissionDone")
def showcase(level): return call(f"/Levels/{level}", "InvokeFadeEffect", "DoThis")

# After the level-complete screen is up the yard's camera hands over to the orbit around the ship.
SHOWCASE_DELAY = 2.5
def showcase_timer():
    return {"type": "InvokeFadeEffect", "wait": SHOWCASE_DELAY,
            "OnInvoke": [setactive("/Main Camera", False), setactive("/Showcase", True)]}

# Levels 4-6 carry their own controls; the tutorial's buttons belong to level 1.
def own_controls(panel):
    return [setactive(f"/Canvas/GamePlay/{n}", False) for n in ("Enter", "Exit", "Zoom", "Hand")] + \
           ([setactive(f"/Canvas/GamePlay/{panel}", True)] if panel else [])

L4, L5, L6 = "Level4", "Level5", "Level6"
P4, P5, P6 = f"/Levels/{L4}", f"/Levels/{L5}", f"/Levels/{L6}"

# Crane rails: the bridge runs along the crane camera's forward from z 5 to 30, the trolley along
# its right from x 0 to 10, so the far corner of the travel hangs over the bay.
BAY = (10, 1.5, 30)
crane_rig = obj("Crane", (0, 0, 0), [
    {"type": "ShipBuildingCrane", "body1": f"{P4}/Crane/Bridge", "body2": f"{P4}/Crane/Bridge/Trolley",
     "rope": f"{P4}/Crane/Bridge/Trolley/Rope", "cam": f"{P4}/CraneCam",
     "followpoint": f"{P4}/Crane/Bridge/Trolley/Rope/Hook", "follower": f"{P4}/HullBlock",
     "body1_min": [0, 10, 5], "body1_max": [0, 10, 30], "body2_min": [-10, 0, 0], "body2_max": [10, 0, 0],
     "rope_min": [1, 1, 1], "rope_max": [1, 9, 1], "rope_direction": [0, 1, 0], "speed": 5,
     "body1_axis": "CraneForward", "body2_axis": "CraneSide", "rope_axis": "CraneRope"}], children=[
    obj("Bridge", (0, 10, 5), children=[
        body("Beam", (0, 0.5, 0), (30, 0.6, 1), (0.9, 0.75, 0.1, 1)),
        obj("Trolley", (0, 0, 0), mesh("box", (0.3, 0.3, 0.3, 1)), children=[
            obj("Rope", (0, 0, 0), scale=(1, 2, 1), children=[
                obj("Cable", (0, -0.5, 0), mesh("cylinder", (0.1, 0.1, 0.1, 1)), scale=(0.05, 0.5, 0.05)),
                # The hook hangs one rope length below the trolley.
                obj("Hook", (0, -1, 0))])])]),
    body("LegWest", (-15, 5, 17), (1, 10, 1), (0.9, 0.75, 0.1, 1)),
    body("LegEast", (15, 5, 17), (1, 10, 1), (0.9, 0.75, 0.1, 1))])

# The main camera is the first active one tagged so, and the on-foot view comes first.
def crane_view(on):
    return [setactive("/Main Camera", not on), setactive(f"{P4}/CraneCam", on)]

level4 = obj(L4, active=False, comps=[
    {"type": "MissionAI", "objective": [
        # The crane is driven through its own camera: its stick moves the load along that view.
        task("Meet the foreman at the crane.", 1,
             [setactive("/Canvas/GamePlay/Level4", True), *crane_view(True), call(f"{P4}/Glows", "Effect", "Glow_In"),
              gesture(f"{P4}/Foreman", "one_hand_wave")]),
        task("Lower the hull block into the glowing bay.", 1,
             [setactive("/Canvas/GamePlay/Level4", False), *crane_view(False), setactive("/Canvas/GamePlay/Level4Fit", True),
              call(f"{P4}/Glows", "Effect", "Destroy"), call(f"{P4}/Glows", "Effect", "Glow_Out"),
              gesture(f"{P4}/Foreman", "Clapping"), gesture(f"{P4}/Welder", "Clapping")]),
        task("Fit the deck plates onto the hull.", 1,
             [call(f"{P4}/Glows", "Effect", "Destroy"), call(f"{P4}/Glows", "Effect", "Glow"),
              gesture(f"{P4}/Foreman", "Victory"), gesture(f"{P4}/Welder", "Victory"),
              gm("LevelComplete", 2.0), showcase(L4)])],
     "onLevelStart": own_controls(None), "onLevelStart_onClick": []},
    showcase_timer()], children=[
    worker("Foreman", (-6, 1, 10), "Inspecting"),
    worker("Welder", (-13, 1, 24), "ButtonPush"),
    zone("ForemanSpot", (-6, 1.5, 8), L4, size=(3, 3, 3), path=f"{P4}/ForemanSpot", useTag=True, otherTag="Player"),
    obj("CraneCam", (0, 16, -10), [{"type": "Camera", "fieldOfView": 50}], rot=(30, 0, 0), tag="MainCamera",
        active=False),
    crane_rig,
    obj("HullBlock", (0, 8, 5), mesh("box", (0.5, 0.55, 0.6, 1)) + [{"type": "BoxCollider"}],
        tag="Load", scale=(1.5, 1.5, 1.5)),
    zone("Bay", BAY, L4, size=(4, 3, 4), path=f"{P4}/Bay", useTag=True, otherTag="Load"),
    # Glow_In marks the bay, Glow_Out the plate pallet, Glow the finished hull.
    obj("Glows", comps=[{"type": "Effect", "Glow_InPrefab": f"{P4}/Glows/BayGlow",
                         "Glow_OutPrefab": f"{P4}/Glows/PalletGlow", "GlowPrefab": f"{P4}/Glows/HullGlow"}],
        children=[obj(n, p, mesh("sphere", (1, 0.9, 0.3, 0.4)), scale=(3, 0.3, 3))
                  for n, p in (("BayGlow", (10, 0.1, 30)), ("PalletGlow", (-10, 0.1, 18)), ("HullGlow", (-10, 0.1, 30)))]),
    obj("Hull", (-10, 0, 30), mesh("box", (0.25, 0.3, 0.45, 1)), children=[
        obj(f"Slot{i+1}", (0, 1.2, -2 + 2*i), rot=(0, 90, 0), scale=(1.8, 0.1, 1.2)) for i in range(3)]),
    obj("Pallet", (-10, 0.2, 18), mesh("box", (0.55, 0.4, 0.2, 1)), children=[
        obj(f"Plate{i+1}", (0, 0.3 + 0.2*i, 0), mesh("box", (0.7, 0.7, 0.75, 1)), scale=(1.8, 0.1, 1.2))
        for i in range(3)]),
    obj("Fitter", comps=[{"type": "MoveToPos", "pos": [f"{P4}/Hull/Slot{i+1}" for i in range(3)],
                          "pickable": [f"{P4}/Pallet/Plate{i+1}" for i in range(3)], "time": 1.2,
                          "delay": 0, "delay_increment": 0.3, "parent_to_destory": f"{P4}/Pallet",
                          "otherparent": f"{P4}/Hull", "onAnimationComplete": [mission(L4)]}]),
    obj("YardSounds", (0, 2, 20), [{"type": "RandomSounds", "sounds": CLIPS}]),
])

# The truck stands beside the road facing +z; the cargo on its bed carries it through the bays.
truck = obj("Truck", (8, 0, 5), [
    {"type": "CharacterController", "center": [0, 1.3, 0], "radius": 1.2, "height": 2.6},
    {"type": "CarController", "maxSpeed": 10, "acceleration": 8},
    {"type": "EnterExitVehicle", "btnEnter": "/Canvas/GamePlay/Level5/Enter", "btnExit": "/Canvas/GamePlay/Level5/Exit",
     "fps_controls": "/Canvas/GamePlay/Joystick", "driving_controls": "/Canvas/GamePlay/Level5/Drive",
     "vehicle_camera": f"{P5}/Truck/TruckCam", "FPS_Camera": "/Main Camera", "FPS_Weapons": f"{P5}/Hands",
     "FPS_Player": "/Player", "FPS_Effects": f"{P5}/Dust"}], children=[
    body("Cab", (0, 1.4, 1.6), (2.4, 1.8, 1.6), (0.8, 0.15, 0.1, 1)),
    body("Bed", (0, 1.0, -1), (2.4, 0.4, 3.4), (0.3, 0.3, 0.3, 1)),
    obj("Cargo", (0, 1.8, -1), mesh("box", (0.7, 0.7, 0.75, 1)) + [{"type": "BoxCollider", "size": [2, 1, 2]}],
        tag="Cargo"),
    obj("Label", (0, 3.5, 0), [{"type": "HudMarker", "label": "Truck", "color": [0.2, 0.8, 1, 1]}]),
    obj("TruckCam", (0, 5, -9), [{"type": "Camera", "fieldOfView": 60}], rot=(20, 0, 0), tag="MainCamera",
        active=False)] + [
    obj(f"Wheel{i+1}", (x, 0.5, z), mesh("cylinder", (0.1, 0.1, 0.1, 1)) +
        [{"type": "WheelMover", "turnSpeed": 12, "Y": True}], rot=(0, 0, 90), scale=(1, 0.3, 1))
    for i, (x, z) in enumerate(((-1.3, 1.6), (1.3, 1.6), (-1.3, -1.8), (1.3, -1.8)))])

def crew(name, pos, rot):
    return obj(name, pos, mesh("capsule", (0.2, 0.5, 0.9, 1)) + [
        {"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8},
        {"type": "Animation", "clips": {"Idle": 2.0, "Walk": 0.8}, "clip": "Idle", "wrapMode": "loop"},
        {"type": "PlayerFollower", "targetPlayer": "/Player", "followRange": 30, "maxForwardSpeed": 0.3,
         "Idle": "Idle", "Walk": "Walk"}], rot=rot, children=[
        # Reports once when the crew member has come up to the player.
        zone("Greet", (0, 1.5, 0), L5, size=(7, 3, 7), path=f"{P5}/Crew/{name}/Greet", useTag=True,
             otherTag="Player")])

level5 = obj(L5, active=False, comps=[
    {"type": "MissionAI", "objective": [
        task("Walk over to the truck.", 1, [setactive("/Canvas/GamePlay/Level5/Enter", True)]),
        task("Climb into the cab.", 1),
        task("Drive the plates through both loading bays.", 2),
        task("Step out of the truck.", 1, [setactive(f"{P5}/Crew", True)]),
        task("Wait for the crew to join you.", 2, [gm("LevelComplete", 2.0), showcase(L5)])],
     "onLevelStart": own_controls("Level5"), "onLevelStart_onClick": []},
    showcase_timer()], children=[
    truck,
    obj("Hands", (0, 1.2, 0.3)), obj("Dust", (0, 0.1, 0)),
    zone("TruckSide", (5, 1.5, 5), L5, size=(3, 3, 3), path=f"{P5}/TruckSide", useTag=True, otherTag="Player"),
    # Reached by the cargo on the truck's bed; each reports behind a fade to black.
    zone("BayA", (8, 1.5, 30), L5, size=(8, 3, 6), path=f"{P5}/BayA", useTag=True, otherTag="Cargo", usefade=True),
    zone("BayB", (8, 1.5, 50), L5, size=(8, 3, 6), path=f"{P5}/BayB", useTag=True, otherTag="Cargo", usefade=True),
    obj("Crew", active=False, children=[crew("CrewA", (-14, 0, 75), (0, 120, 0)),
                                        crew("CrewB", (24, 0, 78), (0, 230, 0))]),
    # Cones dropped above the yard settle on whatever lies below; the one over the ramp tilts with it.
    obj("Ramp", (-12, 0, 40), [{"type": "BoxCollider", "size": [6, 1, 10]}] + mesh("box", (0.4, 0.4, 0.35, 1)),
        rot=(-15, 0, 0)),
    obj("ConeFlat", (-4, 3, 20), [{"type": "AlignAI"}], children=[
        obj("Shape", (0, 0.4, 0), mesh("cylinder", (1, 0.5, 0, 1)), scale=(0.4, 0.4, 0.4))]),
    obj("ConeRamp", (-12, 4, 40), [{"type": "AlignAI"}], children=[
        obj("Shape", (0, 0.4, 0), mesh("cylinder", (1, 0.5, 0, 1)), scale=(0.4, 0.4, 0.4))]),
])

# The scope follows the player's eye; the rifle aims along it (+z, down the lion's path).
def lion(group, z):
    return obj(group, (0, 0, z), children=[obj("Lion", (0, 0, 0), mesh("capsule", (0.8, 0.6, 0.2, 1)) + [
        {"type": "CharacterController", "center": [0, 0.8, 0], "radius": 0.6, "height": 1.6},
        {"type": "Health", "maxHealth": 50},
        {"type": "CreatureAI", "speed": 4, "attackRange": 1.8, "attackDamage": 10, "attackInterval": 1.5,
         "corpseSeconds": 0.5},
        {"type": "HudMarker", "label": "Lion", "color": [1, 0.2, 0.1, 1]}], rot=(0, 180, 0))])

level6 = obj(L6, active=False, comps=[
    {"type": "MissionAI", "objective": [
        task("Take the rifle from the rack.", 1,
             [setactive(f"{P6}/Scope/Rifle", True), setactive("/Canvas/GamePlay/Level6", True),
              setactive(f"{P6}/RackRifle", False)]),
        task("Climb the lookout.", 1, [setactive(f"{P6}/Pride", True)]),
        task("Stop the three lions.", 3, [gm("LevelComplete", 2.0), showcase(L6)])],
     "onLevelStart": own_controls(None), "onLevelStart_onClick": []},
    showcase_timer()], children=[
    obj("Scope", (0, 1.1, 0), [{"type": "Camera", "fieldOfView": 60},
                               {"type": "PositionMapper", "target": "/Player/Eye", "follower": f"{P6}/Scope"}],
        children=[obj("Rifle", (0.25, -0.2, 0.5), mesh("box", (0.2, 0.2, 0.2, 1)) + [
            {"type": "Weapon", "fireButton": "F", "camera": f"{P6}/Scope", "range": 100, "damage": 25,
             "fireInterval": 0.25, "zoomFieldsOfView": [60, 40, 25, 12]}], scale=(0.08, 0.08, 0.8), active=False)]),
    body("RackRifle", (1.5, 1.2, 6), (0.08, 0.08, 0.8), (0.2, 0.2, 0.2, 1)),
    zone("Rack", (0, 1.5, 6), L6, size=(3, 3, 3), path=f"{P6}/Rack", useTag=True, otherTag="Player"),
    zone("Lookout", (0, 1.5, 14), L6, size=(3, 3, 3), path=f"{P6}/Lookout", useTag=True, otherTag="Player"),
    obj("Pride", active=False, children=[lion("A", 40), lion("B", 55), lion("C", 70)]),
])

levels["children"] += [level4, level5, level6]

# The finished ship on the level-complete screen, seen by an orbiting camera.
showcase_obj = obj("Showcase", active=False, comps=[
    {"type": "CameraRotate", "cam": "/Showcase/OrbitCam", "zoom": 22, "normal": 40, "smooth": 5}], children=[
    obj("Ship", children=[body("Hull", (0, 1, 0), (3, 2, 12), (0.2, 0.25, 0.45, 1)),
                          body("Deck", (0, 2.1, 0), (3, 0.2, 12), (0.7, 0.7, 0.75, 1)),
                          body("Bridge", (0, 3, -3.5), (2.4, 1.6, 2), (0.95, 0.95, 0.95, 1))]),
    obj("OrbitCam", (0, 6, -16), [{"type": "Camera", "fieldOfView": 40}], tag="MainCamera")])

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
         "pnPleaseWait": "/Canvas/PleaseWait", "blackscreen": "/FadeCanvas/Black", "pnMission": "/Canvas/Mission",
         "txtMission": "/Canvas/Mission/Text", "objective_text": "/Canvas/GamePlay/Counter/Done",
         "total_objective_text": "/Canvas/GamePlay/Counter/Total"},
        {"type": "KeyPressPaused"}]},
    {"name": "LevelManager", "components": [
        {"type": "LevelManager", "Levels": [f"/Levels/{n}" for n in (L1, L2, L3, L4, L5, L6)]}]},
    {"name": "HUD", "components": [{"type": "HudMarkers", "camera": "/Main Camera"}]},
    box("Ground", (0, -0.5, 25), (120, 1, 120), (0.35, 0.38, 0.35, 1)),
    {"name": "Player", "tag": "Player", "position": [0, 0, 0],
     "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8},
                    {"type": "MeshFilter", "mesh": "capsule"}, {"type": "MeshRenderer", "color": [0.9, 0.6, 0.1, 1]},
                    # Lions bite it; at 0 the level is lost.
                    {"type": "Health", "maxHealth": 100},
                    # The stick walks it, a drag on the look area (or with the mouse) turns it.
                    {"type": "FirstPersonController", "walkSpeed": 5, "lookButton": 0, "camera": "/Main Camera",
                     "eye": "/Player/CameraPivot", "cameraDistance": CAMERA_BACK, "minPitch": -40, "maxPitch": 60}],
     # Eye height, where the rifle's scope rides in level 6; the view turns about the pivot.
     "children": [{"name": "Eye", "position": [0, 1.1, 0]}, {"name": "CameraPivot", "position": [0, PIVOT_HEIGHT, 0]}]},
    levels, showcase_obj, canvas, fade]}

dress_gameplay(scene)
write_scene("Gameplay", scene)
