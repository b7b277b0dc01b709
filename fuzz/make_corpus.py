#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, from what the game ships in content/: scenes and
templates, scripts, promotion feeds, pictures, the build lists, the smaller sounds;
preferences files are made here with sqlite3 in the store's own layout, services files and
small WAV files from their documented shapes. Every JSON target also gets deep and wide
inputs (nesting far past the readers' bound, thousands of objects, keys and elements, a
long string, duplicate keys), which mutations of small files would never grow to. Scenes
also get a dictionary of the keys and short strings the shipped files use (type names,
field names, paths), so that mutations keep naming real components and fields.
Usage: make_corpus.py CONTENT_DIR OUT_DIR"""
import json, os, shutil, sqlite3, struct, sys, wave

content, out = sys.argv[1], sys.argv[2]
KINDS = {
    "scene_loader": (".json",),
    "script": (".script",),
    "feed": (".xml",),
    "picture": (".png", ".jpg", ".jpeg"),
    "wav": (".wav",),
}
MAX_SEED_BYTES = {"wav": 32 * 1024}   # the long shipped sounds add nothing but run time

def fresh(kind):
    path = os.path.join(out, kind)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path

dirs = {kind: fresh(kind) for kind in list(KINDS) + ["prefs", "services", "build_list"]}
for root, _, files in os.walk(content):
    for name in sorted(files):
        path = os.path.join(root, name)
        rel = os.path.relpath(path, content).replace(os.sep, "_")
        if name == "build.json":
            shutil.copyfile(path, os.path.join(dirs["build_list"], rel))
            continue
        for kind, suffixes in KINDS.items():
            if name.lower().endswith(suffixes) and os.path.getsize(path) <= MAX_SEED_BYTES.get(kind, 1 << 30):
                shutil.copyfile(path, os.path.join(dirs[kind], rel))


def seed(kind, name, text):
    with open(os.path.join(dirs[kind], name), "w", encoding="utf-8") as f:
        f.write(text)


# The services file: its documented shape with every key, and a few refusals.
FILL = {"fill": True, "loadSeconds": 1, "error": "No fill"}
SERVICES = {"display": {"banner": FILL, "interstitial": FILL, "rewarded": dict(FILL, fill=False),
                        "nativeExpress": FILL, "native": FILL, "showSeconds": 2,
                        "reward": {"type": "coins", "amount": 10}},
            "video": {"supported": True, "readySeconds": 1, "placements": {"video": True, "rewardedVideo": False},
                      "result": "finished", "showSeconds": 2}}
seed("services", "full.json", json.dumps(SERVICES))
seed("services", "empty.json", "{}")
seed("services", "no-fill.json", json.dumps({"display": {"interstitial": {"fill": False, "error": "timeout"}},
                                             "video": {"supported": False, "result": "skipped"}}))
seed("services", "wrong-types.json", json.dumps({"display": {"showSeconds": -1}, "video": {"result": 3}}))

# Deep and wide JSON for every JSON reader; `wrap` puts a value where each reader looks.
DEEP = 30000
def deep_arrays(n=DEEP): return "[" * n + "]" * n
def deep_objects(n=DEEP): return '{"a":' * n + "1" + "}" * n
def deep_children(n=3000):
    return '{"objects":[' + '{"name":"a","children":[' * n + '{"name":"b"}' + "]}" * n + "]}"
def wide_objects(n=5000): return json.dumps({"objects": [{"name": "o%d" % i} for i in range(n)]})
def many_keys(n=5000): return json.dumps({"k%d" % i: i for i in range(n)})
def long_string(n=100000): return json.dumps("x" * n)
DUPLICATE = '{"objects": [{"name": "a", "name": "b"}], "objects": []}'
for kind, wrap in (("scene_loader", lambda v: '{"objects":[{"name":"a","components":[{"type":"Text","text":' + v + "}]}]}"),
                   ("services", lambda v: '{"display":{"banner":' + v + "}}"),
                   ("build_list", lambda v: '{"scenes":["A"],"settings":{"x":' + v + "}}")):
    seed(kind, "deep-arrays.json", wrap(deep_arrays()))
    seed(kind, "deep-objects.json", wrap(deep_objects()))
    seed(kind, "bare-deep-arrays.json", deep_arrays())
    seed(kind, "many-keys.json", wrap(many_keys()))
    seed(kind, "long-string.json", wrap(long_string()))
    seed(kind, "duplicate-keys.json", DUPLICATE)
seed("scene_loader", "deep-children.json", deep_children())
seed("scene_loader", "wide-objects.json", wide_objects())
seed("build_list", "many-scenes.json", json.dumps({"scenes": ["S%d" % i for i in range(5000)]}))
seed("build_list", "wrong-setting-type.json", json.dumps({"scenes": ["A"], "settings": {"bundleId": 5}}))


# Small WAV files of every layout the reader takes, and ones it must refuse.
def wav(name, channels, width, rate, frames):
    path = os.path.join(dirs["wav"], name)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(bytes((i * 37) & 0xff for i in range(frames * channels * width)))
    return path
wav("mono8.wav", 1, 1, 8000, 64)
wav("stereo16.wav", 2, 2, 44100, 64)
with open(wav("cut.wav", 1, 2, 22050, 64), "rb+") as f:
    f.truncate(60)   # the data chunk ends early
# WAVE_FORMAT_EXTENSIBLE: the same PCM behind the longer header.
data = bytes(range(64))
fmt = struct.pack("<HHIIHHHHIH14s", 0xFFFE, 2, 22050, 22050 * 4, 4, 16, 22, 16, 3, 1, b"\x00" * 14)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
with open(os.path.join(dirs["wav"], "extensible.wav"), "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

def store(name, statements, wal=False):
    path = os.path.join(dirs["prefs"], name)
    db = sqlite3.connect(path)
    if wal:
        db.execute("PRAGMA journal_mode = WAL")
    for s in statements:
        db.execute(s)
    db.commit()
    db.close()   # the last connection's close folds the log back into the file

TABLE = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID"
PROGRESS = [("level", 3), ("levelUnlock", 4), ("score", 0), ("rateUs", 7), ("control", 1),
            ("swordSelected", 1), ("sword1Unlock", 0), ("sword2Unlock", 0), ("Tutorial", 1), ("PolicyAgreed", 1)]
store("empty.db", [TABLE])
store("progress.db", [TABLE] + [f"INSERT INTO prefs VALUES ('{k}', {v})" for k, v in PROGRESS])
store("progress-wal.db", [TABLE] + [f"INSERT INTO prefs VALUES ('{k}', {v})" for k, v in PROGRESS], wal=True)
store("other-schema.db", ["CREATE TABLE prefs (key TEXT, value TEXT)", "INSERT INTO prefs VALUES ('level', 'x')"])
store("wide-value.db", [TABLE, "INSERT INTO prefs VALUES ('level', 4294967296)"])
open(os.path.join(dirs["prefs"], "zero-length.db"), "wb").close()

def words(value, out):
    if isinstance(value, dict):
        for k, v in value.items():
            out.add(k)
            words(v, out)
    elif isinstance(value, list):
        for v in value:
            words(v, out)
    elif isinstance(value, str) and len(value) <= 64:
        out.add(value)

tokens = set()
for name in sorted(os.listdir(dirs["scene_loader"])):
    try:
        with open(os.path.join(dirs["scene_loader"], name), encoding="utf-8") as f:
            words(json.load(f), tokens)
    except (ValueError, UnicodeDecodeError, RecursionError):
        pass   # a deliberately broken or deep seed adds no words
with open(os.path.join(out, "scene_loader.dict"), "w", encoding="utf-8") as f:
    for t in sorted(tokens):
        quoted = json.dumps(t)   # the token as it stands in a file, quotes included
        f.write('"' + quoted.replace("\\", "\\\\").replace('"', '\\"') + '"\n')
