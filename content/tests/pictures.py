"""Reading the game's snapshots back in the scenario tests: PNG decoding (8-bit RGB or RGBA)
and colour statistics."""
import struct, zlib


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG, filters undone."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: depth {depth} colour type {colour} not read here")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 4 else bytes(x for j in range(width) for x in line[j * 3:j * 3 + 3] + b"\xff"))
        prev = line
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
