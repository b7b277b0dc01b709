# glTF 2.0 binary files (.glb) from Mesh: one node, one mesh, a primitive per material with
# POSITION, NORMAL, COLOR_0 and, for textured materials, TEXCOORD_0 and the PNG embedded.
# Corners that agree in everything (a flat face's corners shared by its triangles) are stored
# once and indexed, so the renderer shades each once.
import json, struct

from . import paths

FLOAT, UINT16, UINT32 = 5126, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class _Builder:
    def __init__(self):
        self.bin = bytearray()
        self.views, self.accessors = [], []

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin.extend(data)
        self.views.append(v)
        return len(self.views) - 1

    def vectors(self, values, kind, with_bounds=False):
        width = len(values[0])
        flat = [c for v in values for c in v]
        data = struct.pack(f"<{len(flat)}f", *flat)
        a = {"bufferView": self.view(data, ARRAY_BUFFER), "componentType": FLOAT, "count": len(values), "type": kind}
        if with_bounds:
            # Bounds of the values as stored (float32), as the validator compares them.
            stored = struct.unpack(f"<{len(flat)}f", data)
            a["min"] = [min(stored[i::width]) for i in range(width)]
            a["max"] = [max(stored[i::width]) for i in range(width)]
        self.accessors.append(a)
        return len(self.accessors) - 1

    def indices(self, values):
        kind, fmt = (UINT16, "H") if max(values) <= 65535 else (UINT32, "I")
        data = struct.pack(f"<{len(values)}{fmt}", *values)
        self.accessors.append({"bufferView": self.view(data, ELEMENT_ARRAY_BUFFER), "componentType": kind,
                               "count": len(values), "type": "SCALAR"})
        return len(self.accessors) - 1


def _weld(g, textured):
    """The group's corners, each distinct one once, and the triangles as indices into them."""
    keys = zip(g["pos"], g["nrm"], g["col"], g["uv"]) if textured else zip(g["pos"], g["nrm"], g["col"])
    first, corners, indices = {}, [], []
    for key in keys:
        if key not in first:
            first[key] = len(corners)
            corners.append(key)
        indices.append(first[key])
    return [list(column) for column in zip(*corners)], indices


def _primitives(b, doc, mesh):
    primitives = []
    for name in sorted(mesh.groups):
        g, m = mesh.groups[name], mesh.materials[name]
        if not g["pos"]:
            continue
        material = {"name": m.name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                             "metallicFactor": m.metallic, "roughnessFactor": m.roughness}}
        if m.double_sided:
            material["doubleSided"] = True
        columns, indices = _weld(g, m.texture is not None)
        attrs = {"POSITION": b.vectors(columns[0], "VEC3", True), "NORMAL": b.vectors(columns[1], "VEC3"),
                 "COLOR_0": b.vectors(columns[2], "VEC3")}
        if m.texture is not None:
            attrs["TEXCOORD_0"] = b.vectors(columns[3], "VEC2")
            doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}])
            doc.setdefault("images", []).append({"bufferView": b.view(m.texture), "mimeType": "image/png"})
            doc.setdefault("textures", []).append({"sampler": 0, "source": len(doc["images"]) - 1})
            material["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(doc["textures"]) - 1}
        doc["materials"].append(material)
        primitives.append({"attributes": attrs, "indices": b.indices(indices),
                           "material": len(doc["materials"]) - 1})
    return primitives


def encode(mesh, shadow=None, details=()):
    """`shadow`: a mesh of few triangles that casts the model's shadow in its place and is
    never drawn (its node's extras say "shadow": "only"; the model's own, "none").
    `details`: lower-detail versions as (mesh, screen size), coarsest last, each drawn in place
    of the one before while the model covers less than that share of the screen's height
    (extras "lod": 1, 2, ... and "screenSize"; with a stand-in they cast nothing either)."""
    b = _Builder()
    doc = {"asset": {"version": "2.0", "generator": "Shipyard scripts/assets"},
           "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": mesh.name, "mesh": 0}],
           "materials": [], "meshes": [{"name": mesh.name, "primitives": []}]}
    doc["meshes"][0]["primitives"] = _primitives(b, doc, mesh)
    if shadow is not None:
        doc["nodes"][0]["extras"] = {"shadow": "none"}
        doc["nodes"].append({"name": shadow.name, "mesh": 1, "extras": {"shadow": "only"}})
        doc["scenes"][0]["nodes"].append(1)
        doc["meshes"].append({"name": shadow.name, "primitives": _primitives(b, doc, shadow)})
    for level, (detail, screen_size) in enumerate(details, 1):
        extras = {"lod": level, "screenSize": screen_size}
        if shadow is not None:
            extras["shadow"] = "none"
        doc["nodes"].append({"name": detail.name, "mesh": len(doc["meshes"]), "extras": extras})
        doc["scenes"][0]["nodes"].append(len(doc["nodes"]) - 1)
        doc["meshes"].append({"name": detail.name, "primitives": _primitives(b, doc, detail)})
    while len(b.bin) % 4:
        b.bin.append(0)
    doc["bufferViews"], doc["accessors"], doc["buffers"] = b.views, b.accessors, [{"byteLength": len(b.bin)}]
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    total = 12 + 8 + len(js) + 8 + len(b.bin)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(js), b"JSON") + js +
            struct.pack("<I4s", len(b.bin), b"BIN\x00") + bytes(b.bin))


def write(mesh, rel=None, shadow=None, details=()):
    """Writes content/models/NAME.glb (or `rel` under content/)."""
    path = paths.out(rel or f"models/{mesh.name}.glb")
    with open(path, "wb") as f:
        f.write(encode(mesh, shadow, details))
    return path
