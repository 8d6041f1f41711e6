#!/usr/bin/env python3
"""Writes the pictures of the main window's tests: solid-colour tray icons and button bitmaps,
so that a test tells which picture was loaded or drawn by the colour of one pixel. Run it in
this folder; its output is committed. The colours are repeated in main_window_test_support.h."""
import struct


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def bmp(width, height, colour):
    """A bottom-up 24-bit bitmap of one colour."""
    r, g, b = colour
    stride = row_bytes(width, 24)
    row = bytes((b, g, r)) * width
    data = (row + bytes(stride - len(row))) * height
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + data


def ico(size, colour):
    """An icon of one opaque 32-bit image."""
    r, g, b = colour
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytes((b, g, r, 255)) * (size * size)
    mask = bytes(row_bytes(size, 1) * size)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


icons = {
    "tray-good.ico": (0, 160, 0),
    "tray-fair.ico": (230, 200, 0),
    "tray-poor.ico": (230, 90, 0),
    "tray-radio-off.ico": (90, 90, 90),
    "tray-not-connected.ico": (150, 0, 150),
    "tray-no-adapter.ico": (20, 20, 20),
    "tray-other.ico": (0, 200, 220),
}
bitmaps = {
    # The caption set: the up bitmap sets the button's size; the pressed one is larger, so that
    # a button sized by it would show.
    "go-u.bmp": (24, 18, (220, 30, 30)),
    "go-d.bmp": (30, 20, (30, 170, 30)),
    "go-f.bmp": (24, 18, (30, 30, 220)),
    "go-x.bmp": (24, 18, (220, 220, 30)),
    "less-u.bmp": (16, 12, (200, 100, 0)),
    "more-u.bmp": (16, 12, (0, 100, 200)),
}
for name, colour in icons.items():
    with open(name, "wb") as out:
        out.write(ico(16, colour))
for name, (width, height, colour) in bitmaps.items():
    with open(name, "wb") as out:
        out.write(bmp(width, height, colour))
