#!/usr/bin/env python3
"""Writes the pictures of the graphics tests (gdi.krc): small BMP files whose every pixel the
tests know, in each depth and layout that bitmaps come in, and ICO files with alpha, masks and a
PNG image. Run it in this folder; its output is committed. The pixel rules here are repeated in
the tests, which check the loaded pictures against them."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from picture_files import ico, png  # noqa: E402  (the framing shared with ../make_images.py)


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def bmp(width, height, bits, pixel, palette=(), top_down=False, core=False, used=0):
    """pixel(x, y) gives a palette index (bits <= 8), (r, g, b) or (r, g, b, a); y = 0 is the top row."""
    stride = row_bytes(width, bits)
    if bits <= 8 and len(palette) < 1 << bits:
        used = len(palette)
    data = bytearray()
    rows = range(height) if top_down else range(height - 1, -1, -1)
    for y in rows:
        row = bytearray()
        if bits <= 8:
            per = 8 // bits
            for x0 in range(0, width, per):
                byte = 0
                for k in range(per):
                    x = x0 + k
                    v = pixel(x, y) if x < width else 0
                    byte |= v << (8 - bits * (k + 1))
                row.append(byte)
        elif bits == 24:
            for x in range(width):
                r, g, b = pixel(x, y)
                row += bytes((b, g, r))
        else:
            for x in range(width):
                r, g, b, a = pixel(x, y)
                row += bytes((b, g, r, a))
        data += row + bytes(stride - len(row))
    if core:
        header = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(bytes((b, g, r)) for r, g, b in palette)
    else:
        header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                             len(data), 2835, 2835, used, 0)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + table + bytes(data)


def icon_dib(size, bits, pixel, transparent):
    """An icon image: pixel(x, y) as (r, g, b, a); transparent(x, y) sets the AND-mask bit."""
    stride = row_bytes(size, bits)
    mask_stride = row_bytes(size, 1)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a)) if bits == 32 else bytes((b, g, r))
        colours += row + bytes(stride - len(row))
        m = 0
        mrow = bytearray()
        for x in range(size):
            m = m << 1 | (1 if transparent(x, y) else 0)
            if x % 8 == 7:
                mrow.append(m)
                m = 0
        mask += mrow + bytes(mask_stride - len(mrow))
    return header + bytes(colours) + bytes(mask)


CYAN = (0, 255, 255)
RED = (255, 0, 0)

pal1 = [(10, 20, 30), (200, 100, 50)]
pal4 = [(i * 16, 255 - i * 16, i * 8) for i in range(16)]
pal8 = [(i, 255 - i, i * 7 % 256) for i in range(256)]
greys = [(128, 128, 128), (192, 192, 192), (223, 223, 223), RED, (255, 0, 255)]

files = {
    # depths: pixel rules repeated in test_gdi_bitmaps.cpp
    "d1.bmp": bmp(10, 3, 1, lambda x, y: (x + y) & 1, pal1),
    "d4.bmp": bmp(5, 3, 4, lambda x, y: (x + 2 * y) % 16, pal4),
    "d8.bmp": bmp(7, 4, 8, lambda x, y: (x * 16 + y) % 256, pal8),
    "d8short.bmp": bmp(4, 2, 8, lambda x, y: (x + y) % 3, pal8[:3], used=3),
    "d8core.bmp": bmp(3, 2, 8, lambda x, y: x + 3 * y, pal8, core=True),
    "d24.bmp": bmp(6, 5, 24, lambda x, y: (x * 40, y * 60, 200)),
    "d24top.bmp": bmp(6, 5, 24, lambda x, y: (x * 40, y * 60, 200), top_down=True),
    "d32.bmp": bmp(4, 4, 32, lambda x, y: (x * 60, y * 60, 100, 50 + x * 10), top_down=True),
    # LR_LOADMAP3DCOLORS / LR_LOADTRANSPARENT: the bottom row is stored first; its first pixel
    # uses entry 4 (magenta), the top row is all red.
    "greys.bmp": bmp(5, 2, 8, lambda x, y: 3 if y == 0 else [4, 0, 1, 2, 3][x], greys),
    "grey24.bmp": bmp(2, 1, 24, lambda x, y: (192, 192, 192)),
    # A window region: 10 wide (8 used), red cut-outs in the top-left corner and at (7, 5), an
    # almost-red pixel that stays, and a red column beyond the used width.
    "region.bmp": bmp(10, 6, 24, lambda x, y: RED if (x, y) in {(0, 0), (1, 0), (0, 1), (7, 5)} or x == 9
                      else (254, 0, 0) if (x, y) == (4, 2) else (40, 80, 120)),
    # Two 16 x 16 list pictures on cyan: a blue square (4..11) and a green cross (column and row 8).
    "strip.bmp": bmp(32, 16, 24, lambda x, y: ((0, 0, 200) if 4 <= x < 12 and 4 <= y < 12 else CYAN) if x < 16
                     else ((0, 160, 0) if x - 16 == 8 or y == 8 else CYAN)),
    "list8.bmp": bmp(16, 16, 8, lambda x, y: 1 if x < 8 else 0, [CYAN, (250, 200, 0)]),
    "big.bmp": bmp(20, 10, 24, lambda x, y: (x * 12, y * 25, 0)),
}
# Icons: a network picture at 16 (alpha) and 32 (mask only, 24 bits); a badge of 16 transparent
# but for a green 6 x 6 corner; and one whose only image is a PNG.
files["net.ico"] = ico([
    (16, 32, icon_dib(16, 32, lambda x, y: (0, 0, 255, 255 if 2 <= x < 14 and 2 <= y < 14 else 0),
                      lambda x, y: not (2 <= x < 14 and 2 <= y < 14))),
    (32, 24, icon_dib(32, 24, lambda x, y: (255, 128, 0, 0), lambda x, y: x < 4)),
])
files["badge.ico"] = ico([
    (16, 32, icon_dib(16, 32, lambda x, y: (0, 200, 0, 255) if x >= 10 and y >= 10 else (0, 0, 0, 0),
                      lambda x, y: not (x >= 10 and y >= 10))),
])
files["png.ico"] = ico([(24, 32, png(24, lambda x, y: (200, 0, 100, 255 if x < 12 else 0)))])

for name, data in files.items():
    with open(name, "wb") as out:
        out.write(data)
