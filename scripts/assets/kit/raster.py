# A small software rasteriser for pictures made from the generated models (the level list's
# pictures, previews to look at): glb files read back, placed, seen through a perspective
# camera under a sun and a sky, flat-shaded with a depth buffer and 2x2 supersampling.
import json, math, struct

from . import png
from .mesh import cross, dot, normalise, sub


def _png_mean(data):
    """The mean colour (sRGB 0..1) of an 8-bit RGB or RGBA PNG."""
    w, h, bpp, rows = png.decode(data)
    sums = [0, 0, 0]
    for line in rows:
        for x in range(w):
            for k in range(3):
                sums[k] += line[x * bpp + k]
    return tuple(s / (255 * w * h) for s in sums)


def load(path):
    """Triangles (a, b, c, sRGB colour) of a .glb written by kit.glb."""
    data = open(path, "rb").read()
    jl = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jl])
    binary = data[20 + jl + 8:]

    def view(i):
        v = doc["bufferViews"][i]
        return binary[v.get("byteOffset", 0):v.get("byteOffset", 0) + v["byteLength"]]

    def acc(i):
        a = doc["accessors"][i]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I"}[a["componentType"]]
        vals = struct.unpack_from(f"<{a['count'] * width}{fmt}", view(a["bufferView"]))
        return [vals[k:k + width] for k in range(0, len(vals), width)]

    tris = []
    for prim in doc["meshes"][0]["primitives"]:
        pos, col = acc(prim["attributes"]["POSITION"]), acc(prim["attributes"]["COLOR_0"])
        idx = [i[0] for i in acc(prim["indices"])]
        tint = (1, 1, 1)
        tex = doc["materials"][prim["material"]]["pbrMetallicRoughness"].get("baseColorTexture")
        if tex:
            tint = _png_mean(view(doc["images"][doc["textures"][tex["index"]]["source"]]["bufferView"]))
        for k in range(0, len(idx), 3):
            c = col[idx[k]]
            colour = tuple((c[j] ** (1 / 2.2)) * tint[j] for j in range(3))
            tris.append((pos[idx[k]], pos[idx[k + 1]], pos[idx[k + 2]], colour))
    return tris


def place(tris, xf):
    return [(xf(a), xf(b), xf(c), col) for a, b, c, col in tris]


def _fill(p0, p1, p2, rgb, W, H, colour, depth):
    (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = p0, p1, p2
    area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
    if abs(area) < 1e-9:
        return
    for py in range(max(0, int(min(y0, y1, y2))), min(H, int(max(y0, y1, y2)) + 1)):
        cy = py + 0.5
        for px in range(max(0, int(min(x0, x1, x2))), min(W, int(max(x0, x1, x2)) + 1)):
            cx = px + 0.5
            w1 = ((cx - x0) * (y2 - y0) - (x2 - x0) * (cy - y0)) / area
            w2 = ((x1 - x0) * (cy - y0) - (cx - x0) * (y1 - y0)) / area
            w0 = 1 - w1 - w2
            if w0 < 0 or w1 < 0 or w2 < 0:
                continue
            z = 1 / (w0 / z0 + w1 / z1 + w2 / z2)
            i = py * W + px
            if z < depth[i]:
                depth[i], colour[i] = z, rgb


def render(tris, size, eye, target, fov=50, sky=((0.45, 0.65, 0.9), (0.85, 0.9, 0.95)), sun=(0.4, 0.8, 0.3),
           ambient=0.45):
    """RGB bytes of the triangles seen from `eye` towards `target` (Y up), `fov` degrees tall."""
    w, h = size
    W, H = w * 2, h * 2
    fwd = normalise(sub(target, eye))
    right = normalise(cross(fwd, (0, 1, 0)))
    up = cross(right, fwd)
    f = (H / 2) / math.tan(math.radians(fov) / 2)
    sun = normalise(sun)
    colour = [None] * (W * H)
    depth = [float("inf")] * (W * H)
    near = 0.1
    for a, b, c, col in tris:
        n = normalise(cross(sub(b, a), sub(c, a)))
        if dot(n, sub(eye, a)) < 0:   # the side facing the camera is the one lit
            n = (-n[0], -n[1], -n[2])
        light = ambient + (1 - ambient) * max(0.0, dot(n, sun))
        rgb = tuple(min(1.0, v * light) for v in col)
        # Camera space, the triangle clipped to what lies in front of the near plane.
        cam = []
        for p in (a, b, c):
            d = sub(p, eye)
            cam.append((dot(d, right), dot(d, up), dot(d, fwd)))
        poly = []
        for i, p in enumerate(cam):
            q = cam[(i + 1) % 3]
            if p[2] >= near:
                poly.append(p)
            if (p[2] >= near) != (q[2] >= near):
                t = (near - p[2]) / (q[2] - p[2])
                poly.append(tuple(p[k] + (q[k] - p[k]) * t for k in range(3)))
        pts = [(W / 2 + x * f / z, H / 2 - y * f / z, z) for x, y, z in poly]
        for k in range(1, len(pts) - 1):
            _fill(pts[0], pts[k], pts[k + 1], rgb, W, H, colour, depth)
    out = bytearray()
    for y in range(h):
        t = y / max(1, h - 1)
        bg = tuple(sky[0][k] + (sky[1][k] - sky[0][k]) * t for k in range(3))
        for x in range(w):
            acc = [0.0, 0.0, 0.0]
            for sy in (0, 1):
                for sx in (0, 1):
                    c = colour[(y * 2 + sy) * W + x * 2 + sx] or bg
                    for k in range(3):
                        acc[k] += c[k]
            out.extend(max(0, min(255, int(v / 4 * 255 + 0.5))) for v in acc)
    return out
