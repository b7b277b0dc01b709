# Writes the shell's scenes: Consent, Splash, MainMenu and LoadingScene (content/scenes/),
# dressed by dressing.py (the sounds come from scripts/assets). MainMenu takes its ad manager from
# Gameplay.json, so run gameplay.py first when that changes:
#   python3 scripts/scenes/gameplay.py && python3 scripts/scenes/shell.py
#
# Layouts hold from 4:3 to 19.5:9 (1024x768, 1280x720, 2340x1080): everything is anchored to
# the screen's edges or centre, and nothing that takes taps lies where the ad manager puts
# its banner (see `clear`).
import json, os

from dressing import dress_shell, skin_ui
from scene_parts import CONTENT, HELP, call, full, image, keyaction, rect, setactive, text, write_scene, write_template

CLICK = "audio/click.wav"

def label(t, size=30): return {"name": "Label", "components": [full(), text(t, size)]}

def btn(name, t, pos, calls, size=(320,80), color=(0.15,0.45,0.75,1), amin=(0.5,0.5), pivot=(0.5,0.5), first=()):
    # `first`: children that must come before the label (a level button's lock mark is its first child).
    return {"name": name, "components": [rect(amin=amin, pivot=pivot, pos=pos, size=size), image(color),
                                         {"type": "Button", "onClick": calls}],
            "children": list(first) + [label(t)]}

def title(t, pos=(0,220), size=60, amin=(0.5,0.5), pivot=(0.5,0.5)):
    return {"name": "Title", "components": [rect(amin=amin, pivot=pivot, pos=pos, size=(1000,100)), text(t, size)]}

def top_title(t, size=60):
    """A title hanging from the top of its panel, below the banner's strip."""
    return title(t, pos=clear((0,-20), (0.5,1)), size=size, amin=(0.5,1), pivot=(0.5,1))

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

with open(os.path.join(CONTENT, "scenes", "Gameplay.json")) as f:
    gameplay = json.load(f)["objects"]
sdk = next(o for o in gameplay if o["name"] == "MorvaSdk")

# --- The banner's safe area. The ad manager puts its banner at one edge of the screen; the
# menus' content sits in a rectangle that leaves that edge's strip free (the banner's height
# and a margin), so nothing the player taps ever lies under it.
BANNER_HEIGHTS = {"Banner": 50, "MediumRectangle": 250, "IABBanner": 60, "Leaderboard": 90, "SmartBanner": 50}
def banner_strip():
    """(top, bottom) pixels the banner takes, margin included."""
    c = sdk["components"][0]
    if not c.get("admobBanner"): return 0, 0
    height = BANNER_HEIGHTS[c.get("admobBannerSize", "SmartBanner")] + 10
    position = c.get("admobBannerPosition", "Top")
    if position.startswith("Top"): return height, 0
    if position.startswith("Bottom"): return 0, height
    raise SystemExit(f"shell.py: a banner at {position} leaves no edge free; give the menus a place clear of it")
TOP, BOTTOM = banner_strip()

def clear(pos, amin=(0.5,0.5)):
    """An anchored position moved off the banner's strip: an element hanging from the top
    edge goes down by the strip, one standing on the bottom edge up, a centred one by half."""
    dy = {1: -TOP, 0: BOTTOM}.get(amin[1], (BOTTOM - TOP) / 2)
    return (pos[0], pos[1] + dy)

# --- Consent: the gate before everything else; the controller sits on the panel it hides.
PC = "/Canvas/Consent"
def pc(op): return [call(PC, "MorvaPrivacyPolicyController", op)]   # the dressing adds the click
write("Consent", [camera, canvas([
    panel("Consent", [
        title("Before you play", pos=(0,200), size=56),
        {"name": "Body", "components": [rect(pos=(0,70), size=(900,160)),
            text("Shipyard shows ads and keeps your progress on this device. "
                 "Please read our privacy policy and agree to continue.", 28)]},
        btn("Continue", "Agree and continue", (0,-80), pc("OnClickContinueButton"), size=(420,90)),
        btn("Privacy", "Privacy policy", (-200,-200), pc("OnClickPrivayButton"), color=(0.25,0.3,0.35,1)),
        btn("Quit", "Quit", (200,-200), pc("OnClickQuitButton"), color=(0.5,0.15,0.15,1)),
    ], comps=[{"type": "MorvaPrivacyPolicyController"}])])])

# --- Splash: the title while the activity indicator spins in the middle of the screen (the
# platform draws it there); keeps the screen awake for the run.
write("Splash", [camera,
    {"name": "Splash", "components": [{"type": "SplashScene"}]},
    {"name": "StayAwake", "components": [{"type": "StayAwake"}]},
    canvas([panel("Background", [title("SHIPYARD", pos=(0,130), size=96),
        {"name": "Tagline", "components": [rect(pos=(0,-100), size=(900,60)), text("Build. Drive. Deliver.", 34)]}],
        color=(0.04,0.1,0.18,1))])])

# --- Settings: the panel the main menu and the pause screen open, a template so that both
# show the same one. Its references start at its own root.
S = "/Settings"
def sp(op): return call(S, "SettingsPanel", op)
SETTINGS_CLICK = call(f"{S}/Click", "AudioSource", "PlayOneShot", CLICK)
ROW_H, ROWS = 60, 7
def row(i, name, words, controls):
    """Row i from the top: the words on the left, its control on the right."""
    return {"name": name, "components": [rect(pos=((0, (ROWS - 1) / 2 * ROW_H - i * ROW_H)), size=(760, ROW_H - 6))],
            "children": [{"name": "Label", "components": [rect((0,0),(0.45,1), size=(0,0)), text(words, 28)]}] + controls}
def slider_row(i, name, words, lo, hi, op):
    here = f"{S}/Rows/{name}"
    return row(i, name, words, [
        {"name": "Slider", "components": [rect((0.47,0.2),(0.85,0.8), size=(0,0)), image((0.2,0.25,0.3,1)),
                                          {"type": "Slider", "minValue": lo, "maxValue": hi, "value": hi,
                                           "fill": f"{here}/Slider/Fill", "onValueChanged": [sp(op)]}],
         "children": [{"name": "Fill", "components": [full(), image((0.2,0.6,0.9,1), raycast=False, fillMethod="horizontal")]}]},
        {"name": "Value", "components": [rect((0.86,0),(1,1), size=(0,0)), text("", 26)]}])
def switch_row(i, name, words, op):
    return row(i, name, words, [
        {"name": "Switch", "components": [rect((0.47,0.05),(0.72,0.95), size=(0,0)), image((0.15,0.45,0.75,1)),
                                          {"type": "Button", "onClick": [SETTINGS_CLICK, sp(op)]}],
         "children": [label("Off", 26)]}])
R = f"{S}/Rows"
settings = {"name": "Settings",
    "components": [full(), image((0.02,0.05,0.1,0.95)), keyaction("Escape", [SETTINGS_CLICK, sp("Close")]),
        {"type": "SettingsPanel", "music": f"{R}/Music/Slider", "effects": f"{R}/Effects/Slider",
         "sensitivity": f"{R}/Sensitivity/Slider", "musicValue": f"{R}/Music/Value", "effectsValue": f"{R}/Effects/Value",
         "sensitivityValue": f"{R}/Sensitivity/Value", "muteValue": f"{R}/Mute/Switch/Label",
         "invertValue": f"{R}/Invert/Switch/Label", "frameRateValue": f"{R}/FrameRate/Switch/Label",
         "fullscreenValue": f"{R}/Fullscreen/Switch/Label", "fullscreenRow": f"{R}/Fullscreen"}],
    "children": [
        {"name": "Click", "components": [{"type": "AudioSource", "playOnAwake": False}]},
        top_title("Settings", size=52),
        {"name": "Rows", "components": [rect(pos=clear((0,-5)), size=(760, ROWS * ROW_H))], "children": [
            slider_row(0, "Music", "Music volume", 0, 100, "SetMusicVolume"),
            slider_row(1, "Effects", "Effects volume", 0, 100, "SetEffectsVolume"),
            switch_row(2, "Mute", "Mute", "ToggleMute"),
            slider_row(3, "Sensitivity", "Mouse sensitivity", 10, 300, "SetMouseSensitivity"),
            switch_row(4, "Invert", "Invert look", "ToggleInvertLook"),
            switch_row(5, "FrameRate", "Show frame rate", "ToggleFrameRate"),
            # Last, so that where there is no window to make full screen no gap is left.
            switch_row(6, "Fullscreen", "Full screen", "ToggleFullscreen")]},
        btn("Back", "Back", clear((0,20), (0.5,0)), [SETTINGS_CLICK, sp("Close")], amin=(0.5,0), pivot=(0.5,0)),
    ]}
skin_ui([settings])   # dressed as the screens are
write_template("Settings", settings)
SETTINGS = {"template": "templates/Settings.json", "name": "Settings", "active": False}

# --- MainMenu: the menu, the level list, help, exit and rate panels, the promotion icon, the
# ad manager and the remote ad switch (the first scene holding them keeps them for the run).
# Every button plays the click; Escape (a phone's back key) leaves the panel in front.
LEVELS = 6
MM, LS = "/MenuController", "/Canvas/LevelSelection"
def mm(op): return call(MM, "MainMenuUI", op)
def ls(op, arg=None): return call(LS, "LevelSelection", op, arg)
CLICK_CALL = mm("PlaySound")
SCROLL = f"{LS}/Scroll"
# The pages stretch over the view; the paging view sets them side by side one view-width
# apart at whatever width the screen has (the positions written here are those of 1280).
pages = [{"name": f"Page{i+1}", "components": [rect((0,0), (1,1), pos=(1280*i, 0), size=(0,0))],
          "children": [btn(f"Level{i+1}", f"Level {i+1}", (0,0), [ls("btnSelectLevel", i+1)], size=(360,240),
                           first=[{"name": "Lock", "components": [rect((1,1), pivot=(1,1), pos=(-10,-10), size=(90,40)),
                                                                  image((0.1,0.1,0.1,0.85), raycast=False)],
                                   "children": [{"name": "Mark", "components": [full(), text("Locked", 20)]}]}])]}
         for i in range(LEVELS)]
write("MainMenu", [camera, sdk,
    {"name": "MorvaServerAds", "components": [{"type": "MorvaServerAds"}]},
    {"name": "Music", "components": [{"type": "DontDestroyOnLoad"}, {"type": "AudioSource"}]},
    {"name": "MenuController", "components": [{"type": "MainMenuUI", "BtnClickClip": CLICK,
        "MainMenu": "/Canvas/MainMenu", "panelLevel": LS, "helpScreen": "/Canvas/Help",
        "exit_Panel": "/Canvas/Exit", "rate_Us_Panel": "/Canvas/RateUs"}]},
    canvas([
        panel("MainMenu", [
            top_title("SHIPYARD", size=84),
            btn("Play", "Play", clear((0,110)), [mm("btn_Play")], size=(380,90)),
            btn("Help", "How to play", clear((0,25)), [mm("btn_help")], size=(320,70)),
            btn("Settings", "Settings", clear((0,-55)), [CLICK_CALL, call("/Canvas/Settings", "SettingsPanel", "Open")], size=(320,70)),
            btn("MoreFun", "More games", clear((0,-135)), [mm("btn_More_Fun")], size=(320,70)),
            # The rate prompt comes up only from here: nothing in the code shows it.
            btn("Rate", "Rate us", clear((0,-215)), [CLICK_CALL, setactive("/Canvas/RateUs", True),
                                              setactive("/Canvas/MainMenu", False)], size=(320,70)),
            btn("Exit", "Exit", clear((-20,20), (1,0)), [mm("btn_Exit")], size=(160,70), amin=(1,0), pivot=(1,0), color=(0.5,0.15,0.15,1)),
            {"name": "PromoIcon", "components": [rect((0,0), pivot=(0,0), pos=clear((20,20), (0,0)), size=(160,160)),
                                                 {"type": "CanvasGroup"}, {"type": "PromoIcon2", "promoImage": "/Canvas/MainMenu/PromoIcon/Picture"}],
             "children": [{"name": "Picture", "components": [full(), {"type": "RawImage"},
                                                            {"type": "Button", "onClick": [call("/Canvas/MainMenu/PromoIcon", "PromoIcon2", "goPromoGame")]}]}]},
        ], comps=[keyaction("Escape", [mm("btn_Exit")])]),
        panel("LevelSelection", [
            top_title("Choose a level", size=52),
            {"name": "Scroll", "components": [rect((0,0.5),(1,0.5), pos=clear((0,10)), size=(0,300)), image((0,0,0,0.2)),
                                              {"type": "ScrollSnap", "pages": LEVELS, "content": f"{SCROLL}/Content"}],
             "children": [{"name": "Content", "components": [rect((0,0),(1,1), pivot=(0,0.5), size=(0,0))],
                           "children": pages}]},
            btn("Previous", "<", clear((60,10)), [CLICK_CALL, call(SCROLL, "ScrollSnap", "PreviousScreen")], size=(90,120), amin=(0,0.5)),
            btn("Next", ">", clear((-60,10)), [CLICK_CALL, call(SCROLL, "ScrollSnap", "NextScreen")], size=(90,120), amin=(1,0.5)),
            btn("Play", "Play", clear((0,40), (0.5,0)), [ls("btnPlay")], size=(380,90), amin=(0.5,0), pivot=(0.5,0)),
            btn("Back", "Back", clear((20,-20), (0,1)), [ls("btn_back")], size=(160,70), amin=(0,1), pivot=(0,1)),
        ], active=False, comps=[keyaction("Escape", [ls("btn_back")]),
            {"type": "LevelSelection", "pleaseWait": "/Canvas/PleaseWait", "mainMenu": "/Canvas/MainMenu",
             "levelSelection": LS, "levels": [f"{SCROLL}/Content/Page{i+1}/Level{i+1}" for i in range(LEVELS)],
             "play": f"{LS}/Play", "scroll": SCROLL}]),
        panel("Help", [
            top_title("How to play", size=56),
            {"name": "Body", "components": [rect((0.5,0.5), pos=clear((0,20)), size=(900,330)), text(HELP, 24)]},
            btn("Back", "Back", clear((0,40), (0.5,0)), [mm("btn_help_Back")], amin=(0.5,0), pivot=(0.5,0)),
        ], active=False, comps=[keyaction("Escape", [mm("btn_help_Back")])]),
        panel("Exit", [title("Quit the game?", pos=(0,80)),
                       btn("Yes", "Yes", (-180,-60), [mm("btn_Exit_Yes")], color=(0.5,0.15,0.15,1)),
                       btn("No", "No", (180,-60), [mm("btn_Exit_No")])], active=False, color=(0,0,0,0.8),
              comps=[keyaction("Escape", [mm("btn_Exit_No")])]),
        panel("RateUs", [title("Enjoying Shipyard?", pos=(0,80)),
                         btn("Now", "Rate now", (-180,-60), [mm("btn_rate_Now")]),
                         btn("Later", "Later", (180,-60), [mm("btn_rate_Later")], color=(0.25,0.3,0.35,1))],
              color=(0,0,0,0.8), comps=[keyaction("Escape", [mm("btn_rate_Later")])]),
        SETTINGS,
        panel("PleaseWait", [title("Please wait...", pos=(0,0))], active=False, color=(0,0,0,0.85)),
    ])])

# --- LoadingScene: the gameplay scene loads behind the fill bar, then the screen fades to black.
write("LoadingScene", [camera,
    {"name": "Loading", "components": [{"type": "LoadingScene", "load": "/Canvas/Bar/Fill",
                                        "blackscreen": "/Canvas/Black", "level": "Gameplay"}]},
    canvas([
        panel("Background", [title("Loading...", pos=(0,100), size=56)], color=(0.04,0.1,0.18,1)),
        {"name": "Bar", "components": [rect(pos=(0,-100), size=(800,40)), image((0.2,0.2,0.2,1), raycast=False)],
         "children": [{"name": "Fill", "components": [full(), image((0.2,0.7,0.3,1), raycast=False,
                                                                   fillMethod="horizontal", fillAmount=0)]}]},
        {"name": "Black", "components": [full(), image((0,0,0,0), raycast=False)]},
    ])])
