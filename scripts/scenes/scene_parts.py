# The pieces both scene generators build with: the content folder, UI components, action-list
# calls, and the JSON layout the shipped scene files use.
import json, os

CONTENT = os.environ.get("SHIPYARD_CONTENT", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))

# How to play, as the main menu's help and the pause screen's help both tell it.
HELP = ("Each task drops in at the top of the screen; tap it to put it away. The counter at the top "
        "left shows how far you are, and a marker shows where to go (at the edge of the screen when "
        "the place is out of view).\n"
        "On foot: the stick or W A S D walk; swipe the screen, or move the mouse, to look around; "
        "E presses Enter and Fit plates.\n"
        "At the crane: the stick or W A S D move the hook; hold Up or Down to raise or lower it.\n"
        "In the truck: Gas and Brake or W and S drive; < and > or A and D steer; E or Exit gets out.\n"
        "With the rifle: Fire or F shoots; the dial or the keys 1 to 4 zoom.\n"
        "II, Escape or P pauses the game (and it pauses by itself when its window loses focus); "
        "Escape also goes back from every menu.")

def rect(amin=(0.5,0.5), amax=None, pivot=(0.5,0.5), pos=(0,0), size=(100,100)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}

def full(): return rect((0,0),(1,1), size=(0,0))

def image(color=(1,1,1,1), raycast=True, **kw):
    d = {"type": "Image", "color": list(color)}
    if not raycast: d["raycastTarget"] = False
    d.update(kw); return d

def text(t, size=28, color=(1,1,1,1)):
    return {"type": "Text", "text": t, "fontSize": size, "color": list(color)}

def call(target, comp, op, arg=None):
    d = {"target": target, "component": comp, "op": op}
    if arg is not None: d["arg"] = arg
    return d

def setactive(path, on): return call(path, "SceneObject", "SetActive", on)

def keyaction(key, calls, focus=False):
    """A key (Escape: also a phone's back key) that runs `calls` while its panel is the topmost."""
    d = {"type": "KeyAction", "key": key, "onPress": calls}
    if focus: d["onFocusLoss"] = True
    return d

def dump(v, ind=0):
    """JSON with short values on one line and longer ones broken up, two spaces a level."""
    sp = '  ' * ind
    flat = json.dumps(v)
    if not isinstance(v, (dict, list)) or len(flat) + len(sp) <= 110: return flat
    if isinstance(v, dict):
        items = [f'{sp}  {json.dumps(k)}: {dump(x, ind + 1).lstrip()}' for k, x in v.items()]
        return '{\n' + ',\n'.join(items) + '\n' + sp + '}'
    items = [sp + '  ' + dump(x, ind + 1).lstrip() for x in v]
    return '[\n' + ',\n'.join(items) + '\n' + sp + ']'

def write_scene(name, scene):
    with open(os.path.join(CONTENT, "scenes", name + ".json"), "w") as f:
        f.write(dump(scene) + "\n")

def write_template(name, root):
    """content/templates/NAME.json: one root object, its references counted from that root."""
    with open(os.path.join(CONTENT, "templates", name + ".json"), "w") as f:
        f.write(dump({"objects": [root]}) + "\n")
