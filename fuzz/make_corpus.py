#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, from what the game ships in content/: scenes and
templates, scripts, promotion feeds, pictures; preferences files are made here with
sqlite3 in the store's own layout. Scenes also get a dictionary of the keys and short
strings the shipped files use (type names, field names, paths), so that mutations keep
naming real components and fields. Usage: make_corpus.py CONTENT_DIR OUT_DIR"""
import json, os, shutil, sqlite3, sys

content, out = sys.argv[1], sys.argv[2]
KINDS = {
    "scene_loader": (".json",),
    "script": (".script",),
    "feed": (".xml",),
    "picture": (".png", ".jpg", ".jpeg"),
}

def fresh(kind):
    path = os.path.join(out, kind)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path

dirs = {kind: fresh(kind) for kind in list(KINDS) + ["prefs"]}
for root, _, files in os.walk(content):
    for name in sorted(files):
        for kind, suffixes in KINDS.items():
            if name.lower().endswith(suffixes):
                rel = os.path.relpath(os.path.join(root, name), content).replace(os.sep, "_")
                shutil.copyfile(os.path.join(root, name), os.path.join(dirs[kind], rel))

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
    except (ValueError, UnicodeDecodeError):
        pass   # a deliberately broken seed adds no words
with open(os.path.join(out, "scene_loader.dict"), "w", encoding="utf-8") as f:
    for t in sorted(tokens):
        quoted = json.dumps(t)   # the token as it stands in a file, quotes included
        f.write('"' + quoted.replace("\\", "\\\\").replace('"', '\\"') + '"\n')
