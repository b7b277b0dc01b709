# PNG encoding of 8-bit RGBA or RGB pictures, byte for byte repeatable (no time stamps,
# fixed compression level, no filter heuristics: every row filtered with the neighbour
# "up", which suits smooth generated pictures); and decoding of such pictures back (any of
# the five filters), for the rasteriser's textures and the tests' snapshots.
import struct, zlib


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def encode(width, height, pixels, channels=4):
    """`pixels`: bytes or bytearray of width*height*channels values, rows from the top."""
    if len(pixels) != width * height * channels:
        raise ValueError(f"{width}x{height}x{channels} picture needs {width * height * channels} bytes, got {len(pixels)}")
    stride = width * channels
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = pixels[y * stride:(y + 1) * stride]
        raw.append(2)   # filter "up"
        raw.extend((a - b) & 255 for a, b in zip(row, prev))
        prev = row
    colour = 6 if channels == 4 else 2
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def write(path, width, height, pixels, channels=4):
    with open(path, "wb") as f:
        f.write(encode(width, height, pixels, channels))


def to_bytes(rgb_rows, channels):
    """Float pixels (0..1 tuples, rows from the top) to bytes."""
    out = bytearray()
    for row in rgb_rows:
        for px in row:
            for c in px[:channels]:
                out.append(max(0, min(255, int(c * 255 + 0.5))))
    return out


def decode(data):
    """(width, height, bytes per pixel, rows of bytes) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"depth {depth} colour type {colour} not read here")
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
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows
