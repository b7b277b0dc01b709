#!/usr/bin/env python3
"""Checks of the generated content: `models` runs the Khronos glTF validator (node, from
scripts/assets/node_modules, installed by make setup) on every model and fails on any error;
`regenerate` runs the generators into a scratch folder and fails on any file that differs
from the committed one, or that one side has and the other lacks."""
import filecmp, glob, json, os, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", "..", "content"))
GENERATED = ["models", "textures", "sprites", "sprites/ui", "sprites/icons", "sprites/levels", "music", "audio"]


def models():
    files = sorted(glob.glob(os.path.join(content, "models", "*.glb")))
    if len(files) < 20:
        return [f"expected the generated models under {content}/models, found {len(files)}"]
    if not os.path.isdir(os.path.join(here, "node_modules", "gltf-validator")):
        return ["the glTF validator is not installed: run make setup (npm ci in scripts/assets)"]
    p = subprocess.run(["node", os.path.join(here, "validate_gltf.js"), *files], capture_output=True, text=True,
                       timeout=300)
    reports = [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]
    failures = [f"{os.path.basename(r['file'])}: {r['errors']} errors: {'; '.join(r['messages'])}"
                for r in reports if r["errors"]]
    if len(reports) != len(files):
        failures.append(f"the validator reported on {len(reports)} of {len(files)} files: {p.stderr[-1000:]}")
    print(f"glTF validator: {len(reports)} models, "
          f"{sum(r['errors'] for r in reports)} errors, {sum(r['warnings'] for r in reports)} warnings")
    return failures


def listing(root):
    out = set()
    for d in GENERATED:
        for path in glob.glob(os.path.join(root, d, "*")):
            if os.path.isfile(path):
                out.add(os.path.relpath(path, root))
    return out


def regenerate():
    with tempfile.TemporaryDirectory(prefix="shipyard-assets-") as tmp:
        # Models embed the committed textures; everything else is made from nothing.
        env = dict(os.environ, SHIPYARD_CONTENT=tmp)
        p = subprocess.run([sys.executable, os.path.join(here, "generate.py"), "--jobs", "4"], env=env,
                           capture_output=True, text=True, timeout=600)
        if p.returncode != 0:
            return [f"the generators failed: {p.stderr[-2000:]}"]
        made, committed = listing(tmp), listing(content)
        failures = [f"{f}: made by the generators but not under content/" for f in sorted(made - committed)]
        failures += [f"{f}: under content/ but no generator makes it" for f in sorted(committed - made)]
        failures += [f"{f}: the generators make it differently (run make assets)" for f in sorted(made & committed)
                     if not filecmp.cmp(os.path.join(tmp, f), os.path.join(content, f), shallow=False)]
        print(f"regenerated {len(made)} files")
        return failures


if __name__ == "__main__":
    what = sys.argv[1]
    failures = {"models": models, "regenerate": regenerate}[what]()
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)
