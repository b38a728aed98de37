"""Reads PNG pictures into rows of (r, g, b) pixels, without third-party modules.

Handles what the tools and the browser write: 8-bit greyscale, RGB, palette, grey with alpha and
RGBA, and palette or grey at 1, 2 or 4 bits, not interlaced. Alpha is dropped: every picture
compared here is opaque.
"""

import struct
import zlib


class Picture:
    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # rows[y][x] == (r, g, b)

    def pixel(self, x, y):
        return self.rows[y][x]


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, height, stride, bpp):
    rows = []
    previous = bytearray(stride)
    offset = 0
    for _ in range(height):
        kind = data[offset]
        row = bytearray(data[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                upper_left = previous[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + _paeth(left, previous[i], upper_left)) & 0xFF
        elif kind != 0:
            raise ValueError("bad PNG filter type %d" % kind)
        rows.append(row)
        previous = row
    return rows


def read_png(data):
    """Decodes the bytes of a PNG file into a Picture."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    offset = 8
    header = None
    palette = None
    compressed = bytearray()
    while offset < len(data):
        (length,) = struct.unpack(">I", data[offset:offset + 4])
        kind = data[offset + 4:offset + 8]
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if interlace:
        raise ValueError("interlaced PNG files are not supported")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if depth != 8 and not (depth in (1, 2, 4) and channels == 1):
        raise ValueError("unsupported PNG bit depth %d" % depth)
    bits = depth * channels
    stride = (width * bits + 7) // 8
    rows = _unfilter(zlib.decompress(bytes(compressed)), height, stride, max(1, bits // 8))

    pictures = []
    for row in rows:
        if depth < 8:
            mask = (1 << depth) - 1
            values = [(row[(x * depth) // 8] >> (8 - depth - (x * depth) % 8)) & mask for x in range(width)]
        else:
            values = None
        if colour_type == 3:
            source = values if values is not None else row
            pictures.append([palette[source[x]] for x in range(width)])
        elif colour_type == 0:
            scale = 255 // ((1 << depth) - 1)
            source = values if values is not None else row
            pictures.append([(source[x] * scale,) * 3 for x in range(width)])
        elif colour_type == 4:
            pictures.append([(row[2 * x],) * 3 for x in range(width)])
        else:
            pictures.append([tuple(row[channels * x:channels * x + 3]) for x in range(width)])
    return Picture(width, height, pictures)
