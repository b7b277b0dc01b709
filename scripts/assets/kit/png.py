# PNG encoding of 8-bit RGBA or RGB pictures, byte for byte repeatable (no time stamps,
# fixed compression level, no filter heuristics: every row filtered with Paeth's neighbour
# "up", which suits smooth generated pictures).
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
