#!/usr/bin/env python3
"""Writes the small bitmaps of the picture tests (dib_pictures.krc). The pixel rules are repeated
in test_dib_picture.cpp; run this again after changing them."""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent


def palette4(i):
    return (i * 16, 255 - i * 16, i * 8)  # red, green, blue


def pixel4(x, y):
    return (x + 5 * y) % 16


def colour32(x, y):
    return (40 + 60 * x, 30 + 100 * y, 200 - 50 * x)


def bmp(path, width, height, bits, colours, row_bytes):
    """colours: list of (r, g, b); row_bytes(y) gives the bytes of picture row y (0 = top)."""
    stride = ((width * bits + 31) // 32) * 4
    rows = b""
    for y in reversed(range(height)):  # bottom-up
        row = row_bytes(y)
        rows += row + b"\0" * (stride - len(row))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 2835, 2835, len(colours), 0)
    path.write_bytes(header + info + table + rows)


def row4(width):
    def row(y):
        out = bytearray()
        for x in range(0, width, 2):
            hi = pixel4(x, y)
            lo = pixel4(x + 1, y) if x + 1 < width else 0
            out.append(hi << 4 | lo)
        return bytes(out)
    return row


def row32(width):
    def row(y):
        return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (colour32(x, y) for x in range(width)))
    return row


def row1(width):
    def row(y):
        out = bytearray((width + 7) // 8)
        for x in range(width):
            if (x + y) % 2:
                out[x // 8] |= 0x80 >> (x % 8)
        return bytes(out)
    return row


def row24(width):
    def row(y):
        return b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in (colour32(x, y) for x in range(width)))
    return row


bmp(HERE / "dib1.bmp", 9, 2, 1, [(10, 20, 30), (250, 240, 230)], row1(9))
bmp(HERE / "dib24.bmp", 3, 2, 24, [], row24(3))
bmp(HERE / "dib4.bmp", 5, 3, 4, [palette4(i) for i in range(16)], row4(5))
bmp(HERE / "dib32.bmp", 3, 2, 32, [], row32(3))
