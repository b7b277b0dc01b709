# Pictures of the generated models for a person to look at: each .glb drawn by a small
# software rasteriser from the front-left and above, flat-shaded by its normals and vertex
# colours (textures as their mean colour). Usage: python3 preview.py OUT.png MODEL.glb...
import json, math, struct, sys, zlib

from kit import png


def read_glb(path):
    data = open(path, "rb").read()
    jl = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jl])
    binary = data[20 + jl + 8:]
    def acc(i):
        a = doc["accessors"][i]
        v = doc["bufferViews"][a["bufferView"]]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
        fmt = {5126: "f", 5123: "H", 5125: "I"}[a["componentType"]]
        vals = struct.unpack_from(f"<{a['count'] * width}{fmt}", binary, v.get("byteOffset", 0))
        return [vals[k:k + width] for k in range(0, len(vals), width)]
    tris = []
    for prim in doc["meshes"][0]["primitives"]:
        pos, col = acc(prim["attributes"]["POSITION"]), acc(prim["attributes"]["COLOR_0"])
        idx = [i[0] for i in acc(prim["indices"])]
        tint = (1, 1, 1)
        mat = doc["materials"][prim["material"]]
        if "baseColorTexture" in mat["pbrMetallicRoughness"]:
            tint = (0.6, 0.6, 0.6)
        for k in range(0, len(idx), 3):
            a, b, c = (pos[idx[k + j]] for j in range(3))
            colour = tuple((col[idx[k]][j] ** (1 / 2.2)) * tint[j] for j in range(3))
            tris.append((a, b, c, colour))
    return tris


def draw(tris, size=320, yaw=35, pitch=25):
    cy, sy, cp, sp = math.cos(math.radians(yaw)), math.sin(math.radians(yaw)), math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    def view(p):
        # Seen from the front-left (+Z, -X) and above; x right, y up, z towards the viewer.
        x, y, z = p[0] * cy + p[2] * sy, p[1], -p[0] * sy + p[2] * cy
        return (x, y * cp - z * sp, y * sp + z * cp)
    vt = [(view(a), view(b), view(c), col) for a, b, c, col in tris]
    xs = [p[0] for t in vt for p in t[:3]]
    ys = [p[1] for t in vt for p in t[:3]]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1
    k = (size - 20) / span
    ox, oy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    img = bytearray([235, 235, 240] * size * size)
    depth = [-1e9] * (size * size)
    light = (0.4, 0.8, 0.45)
    for a, b, c, col in vt:
        pts = [((p[0] - ox) * k + size / 2, size / 2 - (p[1] - oy) * k, p[2]) for p in (a, b, c)]
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            continue
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        ln = math.sqrt(sum(q * q for q in n)) or 1
        shade = 0.35 + 0.65 * abs(sum(n[i] / ln * light[i] for i in range(3)))
        rgb = bytes(min(255, int(col[i] * shade * 255)) for i in range(3))
        for py in range(max(0, int(min(y0, y1, y2))), min(size, int(max(y0, y1, y2)) + 1)):
            for px in range(max(0, int(min(x0, x1, x2))), min(size, int(max(x0, x1, x2)) + 1)):
                w1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area
                w2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area
                w0 = 1 - w1 - w2
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                if z > depth[py * size + px]:
                    depth[py * size + px] = z
                    img[(py * size + px) * 3:(py * size + px) * 3 + 3] = rgb
    return img


if __name__ == "__main__":
    out, files = sys.argv[1], sys.argv[2:]
    size, cols = 320, min(4, len(files))
    rows = (len(files) + cols - 1) // cols
    sheet = bytearray([200, 200, 205] * size * cols * size * rows)
    for i, f in enumerate(files):
        img = draw(read_glb(f), size)
        r, c = divmod(i, cols)
        for y in range(size):
            o = ((r * size + y) * size * cols + c * size) * 3
            sheet[o:o + size * 3] = img[y * size * 3:(y + 1) * size * 3]
    png.write(out, size * cols, size * rows, sheet, 3)
