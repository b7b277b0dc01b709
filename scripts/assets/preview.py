# Pictures of the generated models for a person to look at, without the game: each .glb drawn
# by kit.raster from the front-left and above, framed to fit, four to a row.
# Usage: python3 scripts/assets/preview.py OUT.png MODEL.glb...
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kit import png, raster

SIZE = 320


def picture(path):
    tris = raster.load(path)
    pts = [p for t in tris for p in t[:3]]
    lo = [min(p[k] for p in pts) for k in range(3)]
    hi = [max(p[k] for p in pts) for k in range(3)]
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    radius = max(0.1, math.dist(lo, hi) / 2)
    # Far enough back along the front-left diagonal that the whole model fits a 40-degree view.
    d = radius / math.sin(math.radians(20)) * 1.05
    eye = (centre[0] - d * 0.55, centre[1] + d * 0.45, centre[2] + d * 0.7)
    return raster.render(tris, (SIZE, SIZE), eye, tuple(centre), fov=40,
                         sky=((0.92, 0.92, 0.94), (0.82, 0.82, 0.86)))


if __name__ == "__main__":
    out, files = sys.argv[1], sys.argv[2:]
    cols = min(4, len(files))
    rows = (len(files) + cols - 1) // cols
    sheet = bytearray([200, 200, 205] * SIZE * cols * SIZE * rows)
    for i, f in enumerate(files):
        img = picture(f)
        r, c = divmod(i, cols)
        for y in range(SIZE):
            o = ((r * SIZE + y) * SIZE * cols + c * SIZE) * 3
            sheet[o:o + SIZE * 3] = img[y * SIZE * 3:(y + 1) * SIZE * 3]
    png.write(out, SIZE * cols, SIZE * rows, sheet, 3)
