# Writes the shell's scenes: Consent, Splash, MainMenu and LoadingScene (content/scenes/),
# dressed by dressing.py (the sounds come from scripts/assets). MainMenu takes its ad manager from
# Gameplay.json, so run gameplay.py first when that changes:
#   python3 scripts/scenes/gameplay.py && python3 scripts/scenes/shell.py
import json, os

from dressing import dress_shell
from scene_parts import CONTENT, HELP, call, full, image, rect, setactive, text, write_scene

def label(t, size=30): return {"name": "Label", "components": [full(), text(t, size)]}

def btn(name, t, pos, calls, size=(320,80), color=(0.15,0.45,0.75,1), amin=(0.5,0.5), pivot=(0.5,0.5), first=()):
    # `first`: children that must come before the label (a level button's lock mark is its first child).
    return {"name": name, "components": [rect(amin=amin, pivot=pivot, pos=pos, size=size), image(color),
                                         {"type": "Button", "onClick": calls}],
            "children": list(first) + [label(t)]}

def title(t, pos=(0,220), size=60): return {"name": "Title", "components": [rect(pos=pos, size=(1000,100)), text(t, size)]}

def panel(name, children, active=True, color=(0.05,0.12,0.2,1), comps=()):
    o = {"name": name, "components": [full(), image(color)] + list(comps), "children": children}
    if not active: o["active"] = False
    return o

camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera"}]}

def canvas(children, name="Canvas", order=0):
    return {"name": name, "components": [{"type": "Canvas", "sortingOrder": order}], "children": children}

def write(name, objects):
    dress_shell(name, objects)
    write_scene(name, {"objects": objects})

# --- Consent: the gate before everything else; the controller sits on the panel it hides.
PC = "/Canvas/Consent"
def pc(op): return call(PC, "MorvaPrivacyPolicyController", op)
write("Consent", [camera, canvas([
    panel("Consent", [
        title("Before you play", size=56),
        {"name": "Body", "components": [rect(pos=(0,70), size=(1000,160)),
            text("Shipyard shows ads and keeps your progress on this device. "
                 "Please read our privacy policy and agree to continue.", 28)]},
        btn("Continue", "Agree and continue", (0,-80), [pc("OnClickContinueButton")], size=(420,90)),
        btn("Privacy", "Privacy policy", (-230,-200), [pc("OnClickPrivayButton")], color=(0.25,0.3,0.35,1)),
        btn("Quit", "Quit", (230,-200), [pc("OnClickQuitButton")], color=(0.5,0.15,0.15,1)),
    ], comps=[{"type": "MorvaPrivacyPolicyController"}])])])

# --- Splash: the title while the activity indicator spins; keeps the screen awake for the run.
write("Splash", [camera,
    {"name": "Splash", "components": [{"type": "SplashScene"}]},
    {"name": "StayAwake", "components": [{"type": "StayAwake"}]},
    canvas([panel("Background", [title("SHIPYARD", pos=(0,40), size=96),
        {"name": "Tagline", "components": [rect(pos=(0,-60), size=(900,60)), text("Build. Drive. Deliver.", 34)]}],
        color=(0.04,0.1,0.18,1))])])

# --- MainMenu: the menu, the level list, help, exit and rate panels, the promotion icon, the
# ad manager and the remote ad switch (the first scene holding them keeps them for the run).
LEVELS = 6
MM, LS = "/MenuController", "/Canvas/LevelSelection"
def mm(op): return call(MM, "MainMenuUI", op)
def ls(op, arg=None): return call(LS, "LevelSelection", op, arg)
SCROLL = f"{LS}/Scroll"
pages = [{"name": f"Page{i+1}", "components": [rect((0,0),(0,1), pivot=(0,0.5), pos=(1280*i,0), size=(1280,0))],
          "children": [btn(f"Level{i+1}", f"Level {i+1}", (0,0), [ls("btnSelectLevel", i+1)], size=(360,240),
                           first=[{"name": "Lock", "components": [rect((1,1), pivot=(1,1), pos=(-10,-10), size=(70,70)),
                                                                  image((0.1,0.1,0.1,0.85), raycast=False)],
                                   "children": [{"name": "Mark", "components": [full(), text("locked", 16)]}]}])]}
         for i in range(LEVELS)]
with open(os.path.join(CONTENT, "scenes", "Gameplay.json")) as f:
    gameplay = json.load(f)["objects"]
sdk = next(o for o in gameplay if o["name"] == "MorvaSdk")
write("MainMenu", [camera, sdk,
    {"name": "MorvaServerAds", "components": [{"type": "MorvaServerAds"}]},
    {"name": "Music", "components": [{"type": "DontDestroyOnLoad"}, {"type": "AudioSource"}]},
    {"name": "MenuController", "components": [{"type": "MainMenuUI", "BtnClickClip": "audio/click.wav",
        "MainMenu": "/Canvas/MainMenu", "panelLevel": LS, "helpScreen": "/Canvas/Help",
        "exit_Panel": "/Canvas/Exit", "rate_Us_Panel": "/Canvas/RateUs"}]},
    canvas([
        panel("MainMenu", [
            title("SHIPYARD", pos=(0,240), size=84),
            btn("Play", "Play", (0,80), [mm("btn_Play")], size=(380,90)),
            btn("Help", "How to play", (0,-30), [mm("btn_help")]),
            btn("MoreFun", "More games", (0,-130), [mm("btn_More_Fun")]),
            # The rate prompt comes up only from here: nothing in the code shows it.
            btn("Rate", "Rate us", (0,-230), [setactive("/Canvas/RateUs", True), setactive("/Canvas/MainMenu", False)]),
            btn("Exit", "Exit", (-20,20), [mm("btn_Exit")], size=(160,70), amin=(1,0), pivot=(1,0), color=(0.5,0.15,0.15,1)),
            {"name": "PromoIcon", "components": [rect((0,0), pivot=(0,0), pos=(20,20), size=(160,160)),
                                                 {"type": "CanvasGroup"}, {"type": "PromoIcon2", "promoImage": "/Canvas/MainMenu/PromoIcon/Picture"}],
             "children": [{"name": "Picture", "components": [full(), {"type": "RawImage"},
                                                            {"type": "Button", "onClick": [call("/Canvas/MainMenu/PromoIcon", "PromoIcon2", "goPromoGame")]}]}]},
        ]),
        panel("LevelSelection", [
            title("Choose a level", pos=(0,290), size=52),
            {"name": "Scroll", "components": [rect((0,0.5),(1,0.5), size=(0,300)), image((0,0,0,0.2)),
                                              {"type": "ScrollSnap", "pages": LEVELS, "content": f"{SCROLL}/Content"}],
             "children": [{"name": "Content", "components": [rect((0,0),(0,1), pivot=(0,0.5), size=(1280*LEVELS,0))],
                           "children": pages}]},
            btn("Previous", "<", (60,0), [call(SCROLL, "ScrollSnap", "PreviousScreen")], size=(90,120), amin=(0,0.5)),
            btn("Next", ">", (-60,0), [call(SCROLL, "ScrollSnap", "NextScreen")], size=(90,120), amin=(1,0.5)),
            btn("Play", "Play", (0,-240), [ls("btnPlay")], size=(380,90)),
            btn("Back", "Back", (20,-70), [ls("btn_back")], size=(160,70), amin=(0,1), pivot=(0,1)),
        ], active=False, comps=[{"type": "LevelSelection", "pleaseWait": "/Canvas/PleaseWait", "mainMenu": "/Canvas/MainMenu",
            "levelSelection": LS, "levels": [f"{SCROLL}/Content/Page{i+1}/Level{i+1}" for i in range(LEVELS)],
            "play": f"{LS}/Play", "scroll": SCROLL}]),
        panel("Help", [
            title("How to play", size=56),
            {"name": "Body", "components": [rect(pos=(0,20), size=(1000,340)), text(HELP, 24)]},
            btn("Back", "Back", (0,-240), [mm("btn_help_Back")]),
        ], active=False),
        panel("Exit", [title("Quit the game?", pos=(0,80)),
                       btn("Yes", "Yes", (-200,-60), [mm("btn_Exit_Yes")], color=(0.5,0.15,0.15,1)),
                       btn("No", "No", (200,-60), [mm("btn_Exit_No")])], active=False, color=(0,0,0,0.8)),
        panel("RateUs", [title("Enjoying Shipyard?", pos=(0,80)),
                         btn("Now", "Rate now", (-200,-60), [mm("btn_rate_Now")]),
                         btn("Later", "Later", (200,-60), [mm("btn_rate_Later")], color=(0.25,0.3,0.35,1))],
              color=(0,0,0,0.8)),
        panel("PleaseWait", [title("Please wait...", pos=(0,0))], active=False, color=(0,0,0,0.85)),
    ])])

# --- LoadingScene: the gameplay scene loads behind the fill bar, then the screen fades to black.
write("LoadingScene", [camera,
    {"name": "Loading", "components": [{"type": "LoadingScene", "load": "/Canvas/Bar/Fill",
                                        "blackscreen": "/Canvas/Black", "level": "Gameplay"}]},
    canvas([
        panel("Background", [title("Loading...", pos=(0,60), size=56)], color=(0.04,0.1,0.18,1)),
        {"name": "Bar", "components": [rect(pos=(0,-60), size=(800,40)), image((0.2,0.2,0.2,1), raycast=False)],
         "children": [{"name": "Fill", "components": [full(), image((0.2,0.7,0.3,1), raycast=False,
                                                                   fillMethod="horizontal", fillAmount=0)]}]},
        {"name": "Black", "components": [full(), image((0,0,0,0), raycast=False)]},
    ])])
