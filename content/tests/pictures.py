"""Reading the game's snapshots back in the scenario tests: PNG decoding (8-bit RGB or RGBA,
the asset generators' decoder) and colour statistics."""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "assets"))
from kit import png


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG."""
    try:
        width, height, bpp, rows = png.decode(open(path, "rb").read())
    except ValueError as e:
        raise ValueError(f"{path}: {e}")
    if bpp == 3:
        rows = [bytes(x for j in range(width) for x in row[j * 3:j * 3 + 3] + b"\xff") for row in rows]
    return width, height, rows


def colours(rows, step=7):
    """The distinct colours on a sparse grid of the picture."""
    return {row[x:x + 3] for row in rows[::step] for x in range(0, len(row), 4 * step)}


def commonest_share(rows, step=4, levels=16):
    """The share of the picture (sampled on a grid) taken by its most common colour, colours
    counted alike when they fall in the same of `levels` steps per channel."""
    counts, total = {}, 0
    k = 256 // levels
    for row in rows[::step]:
        for x in range(0, len(row), 4 * step):
            key = (row[x] // k, row[x + 1] // k, row[x + 2] // k)
            counts[key] = counts.get(key, 0) + 1
            total += 1
    return max(counts.values()) / total if total else 1.0
