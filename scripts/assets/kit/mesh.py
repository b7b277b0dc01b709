# Low-poly meshes built from flat-shaded faces, in glTF's frame: metres, Y up, right-handed,
# a model's front along +Z. Faces are grouped by material; each face carries a vertex colour
# (given as sRGB, stored linear as glTF wants) and, for textured materials, UVs projected
# from the face's dominant axis so textures keep their size in metres.
import math


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def scale(a, k): return (a[0] * k, a[1] * k, a[2] * k)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalise(v):
    n = math.sqrt(dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def face_normal(pts):
    """Newell's normal of a planar polygon, by its winding (counter-clockwise seen from the front)."""
    nx = ny = nz = 0.0
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return normalise((nx, ny, nz))


class Xf:
    """A placement: scale, then rotation (Euler degrees applied Z, X, then Y), then translation."""

    def __init__(self, at=(0, 0, 0), rot=(0, 0, 0), size=(1, 1, 1)):
        self.at, self.size = tuple(at), (size,) * 3 if isinstance(size, (int, float)) else tuple(size)
        rx, ry, rz = (math.radians(a) for a in rot)
        cx, sx, cy, sy, cz, sz = math.cos(rx), math.sin(rx), math.cos(ry), math.sin(ry), math.cos(rz), math.sin(rz)
        z = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
        x = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
        y = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
        self.m = _mul(y, _mul(x, z))

    def __call__(self, p):
        q = (p[0] * self.size[0], p[1] * self.size[1], p[2] * self.size[2])
        m = self.m
        return (m[0][0] * q[0] + m[0][1] * q[1] + m[0][2] * q[2] + self.at[0],
                m[1][0] * q[0] + m[1][1] * q[1] + m[1][2] * q[2] + self.at[1],
                m[2][0] * q[0] + m[2][1] * q[1] + m[2][2] * q[2] + self.at[2])

    def then(self, outer):
        """This placement followed by `outer` (a child placed inside a parent)."""
        inner = self
        class Both(Xf):
            def __init__(self): pass
            def __call__(self, p): return outer(inner(p))
        return Both()


def _mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


IDENTITY = Xf()


class Material:
    def __init__(self, name, metallic=0.0, roughness=0.85, texture=None, tile=2.0, double_sided=False):
        self.name, self.metallic, self.roughness = name, metallic, roughness
        self.texture, self.tile, self.double_sided = texture, tile, double_sided   # texture: PNG bytes


class Mesh:
    """Faces grouped by material, ready for glb.write."""

    def __init__(self, name):
        self.name = name
        self.materials = {"paint": Material("paint")}
        self.groups = {}   # material name -> {"pos": [], "nrm": [], "col": [], "uv": []}

    def material(self, name, **kw):
        self.materials[name] = Material(name, **kw)
        return name

    def face(self, pts, color, inside=None, mat="paint", uvs=None):
        """A planar convex polygon. With `inside` (a point behind the face) the winding is turned
        to face away from it; otherwise `pts` must run counter-clockwise seen from the front.
        `uvs`, one per point, place a picture exactly (a sign) instead of the box projection."""
        pts = [tuple(float(c) for c in p) for p in pts]
        uvs = list(uvs) if uvs else None
        n = face_normal(pts)
        if n == (0.0, 0.0, 0.0):
            return
        if inside is not None:
            centre = scale(_sum(pts), 1 / len(pts))
            if dot(n, sub(centre, inside)) < 0:
                pts.reverse()
                uvs = uvs[::-1] if uvs else None
                n = scale(n, -1)
        g = self.groups.setdefault(mat, {"pos": [], "nrm": [], "col": [], "uv": []})
        lin = tuple(srgb_to_linear(c) for c in color[:3])
        m = self.materials[mat]
        # Box projection: the two axes across the face's dominant one, in texture repeats.
        ax = max(range(3), key=lambda i: abs(n[i]))
        u_i, v_i = [(2, 1), (0, 2), (0, 1)][ax]
        for i in range(1, len(pts) - 1):
            for k in (0, i, i + 1):
                p = pts[k]
                g["pos"].append(p)
                g["nrm"].append(n)
                g["col"].append(lin)
                g["uv"].append(uvs[k] if uvs else (p[u_i] / m.tile, -p[v_i] / m.tile))

    def triangles(self):
        return sum(len(g["pos"]) for g in self.groups.values()) // 3


def _sum(pts):
    s = (0.0, 0.0, 0.0)
    for p in pts:
        s = add(s, p)
    return s


# --- Shapes. Each takes a placement `xf` and adds its faces to `m`.

def box(m, size, color, xf=IDENTITY, bevel=0.0, mat="paint", centre=(0, 0, 0), faces="+x-x+y-y+z-z"):
    """A box of `size` around `centre`, its edges chamfered by `bevel`. `faces` leaves out
    sides nobody sees (a box standing on the ground needs no bottom)."""
    hx, hy, hz = (s / 2 for s in size)
    cx, cy, cz = centre
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    inside = xf(centre)
    P = lambda x, y, z: xf((cx + x, cy + y, cz + z))
    sides = [("+x", 0, 1), ("-x", 0, -1), ("+y", 1, 1), ("-y", 1, -1), ("+z", 2, 1), ("-z", 2, -1)]
    h = (hx, hy, hz)
    for name, axis, sign in sides:
        if name not in faces:
            continue
        a1, a2 = [i for i in range(3) if i != axis]
        quad = []
        for s1, s2 in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [0.0, 0.0, 0.0]
            p[axis] = sign * h[axis]
            p[a1] = s1 * (h[a1] - b)
            p[a2] = s2 * (h[a2] - b)
            quad.append(P(*p))
        m.face(quad, color, inside, mat)
    if b <= 0:
        return
    # Chamfer strips along the twelve edges and triangles at the eight corners.
    for axis in range(3):
        a1, a2 = [i for i in range(3) if i != axis]
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                pts = []
                for s0 in (-1, 1):
                    for which in (0, 1):
                        p = [0.0, 0.0, 0.0]
                        p[axis] = s0 * (h[axis] - b)
                        p[a1] = s1 * (h[a1] - (b if which else 0))
                        p[a2] = s2 * (h[a2] - (0 if which else b))
                        pts.append(P(*p))
                m.face([pts[0], pts[1], pts[3], pts[2]], color, inside, mat)
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                m.face([P(sx * hx, sy * (hy - b), sz * (hz - b)), P(sx * (hx - b), sy * hy, sz * (hz - b)),
                        P(sx * (hx - b), sy * (hy - b), sz * hz)], color, inside, mat)


def frustum(m, r0, r1, height, color, xf=IDENTITY, segments=8, caps=True, mat="paint", cap_color=None):
    """A cylinder (r0 == r1), cone (r1 == 0) or frustum standing on its base at the origin,
    up its local Y."""
    inside = xf((0, height / 2, 0))
    ring = lambda r, y: [xf((r * math.cos(2 * math.pi * i / segments), y, r * math.sin(2 * math.pi * i / segments)))
                         for i in range(segments)]
    lo, hi = ring(r0, 0), ring(r1, height)
    for i in range(segments):
        j = (i + 1) % segments
        pts = [lo[i], lo[j], hi[j], hi[i]] if r1 > 0 else [lo[i], lo[j], hi[i]]
        m.face(pts, color, inside, mat)
    if caps:
        m.face(lo, cap_color or color, inside, mat)
        if r1 > 0:
            m.face(hi, cap_color or color, inside, mat)


def ball(m, radius, color, xf=IDENTITY, rings=4, segments=8, jitter=None, mat="paint"):
    """A low-poly sphere about the origin; `jitter(i, j) -> factor` roughens it (rocks)."""
    grid = []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        row = []
        for s in range(segments):
            th = 2 * math.pi * s / segments
            k = radius * (jitter(r, s) if jitter and 0 < r < rings else 1)
            row.append(xf((k * math.sin(phi) * math.cos(th), k * math.cos(phi), k * math.sin(phi) * math.sin(th))))
        grid.append(row)
    inside = xf((0, 0, 0))
    for r in range(rings):
        for s in range(segments):
            t = (s + 1) % segments
            pts = [grid[r][s], grid[r][t], grid[r + 1][t], grid[r + 1][s]]
            if r == 0:
                pts = [grid[0][0], grid[1][t], grid[1][s]]
            elif r == rings - 1:
                pts = [grid[r][s], grid[r][t], grid[rings][0]]
            _face_split(m, pts, color, inside, mat)


def _face_split(m, pts, color, inside, mat):
    """A quad that may not be planar, as two triangles."""
    if len(pts) == 4:
        m.face(pts[:3], color, inside, mat)
        m.face([pts[0], pts[2], pts[3]], color, inside, mat)
    else:
        m.face(pts, color, inside, mat)


def prism(m, outline, depth, color, xf=IDENTITY, side_color=None, mat="paint"):
    """A convex 2D outline (x, y) extruded along Z from -depth/2 to depth/2."""
    front = [xf((x, y, depth / 2)) for x, y in outline]
    back = [xf((x, y, -depth / 2)) for x, y in outline]
    cx = sum(x for x, _ in outline) / len(outline)
    cy = sum(y for _, y in outline) / len(outline)
    inside = xf((cx, cy, 0))
    m.face(front, color, inside, mat)
    m.face(back, color, inside, mat)
    for i in range(len(outline)):
        j = (i + 1) % len(outline)
        m.face([front[i], front[j], back[j], back[i]], side_color or color, inside, mat)


def strip(m, sections, color, mat="paint", flip=False):
    """A surface through a row of sections (lists of points of equal length), faces wound so
    that section order × point order gives the front."""
    for a, b in zip(sections, sections[1:]):
        for i in range(len(a) - 1):
            pts = [a[i], a[i + 1], b[i + 1], b[i]]
            if flip:
                pts.reverse()
            _face_split(m, pts, color, None, mat)


def beam(m, p0, p1, thickness, color, mat="paint"):
    """A square bar from p0 to p1 (crane lattice, rails, scaffolding)."""
    d = sub(p1, p0)
    length = math.sqrt(dot(d, d))
    up = (0, 1, 0) if abs(d[1]) < 0.9 * length else (1, 0, 0)
    u = normalise(cross(d, up))
    v = normalise(cross(u, d))
    t = thickness / 2
    corners = [add(scale(u, su * t), scale(v, sv * t)) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    a = [add(p0, c) for c in corners]
    b = [add(p1, c) for c in corners]
    inside = scale(add(p0, p1), 0.5)
    for i in range(4):
        j = (i + 1) % 4
        m.face([a[i], a[j], b[j], b[i]], color, inside, mat)
    m.face(a, color, inside, mat)
    m.face(b, color, inside, mat)
