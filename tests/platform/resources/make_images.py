#!/usr/bin/env python3
"""Writes the small pictures that the resource tests compile: BMP files in every depth the
platform shows (1, 4, 8, 24, 32 bits per pixel, bottom-up and top-down) and an ICO file with a
bitmap image and a PNG image. Run it in this folder; its output is committed."""
import struct

from picture_files import ico, png


def bmp(width, height, bits, top_down=False, core=False):
    colours = 1 << bits if bits <= 8 else 0
    stride = (width * bits + 31) // 32 * 4
    pixels = bytearray()
    for y in range(height):
        row = bytearray()
        if bits == 1:
            value = 0
            for x in range(width):
                value = value << 1 | ((x + y) & 1)
            value <<= (8 - width % 8) % 8
            row += value.to_bytes((width + 7) // 8, "big")
        elif bits == 4:
            for x in range(0, width, 2):
                row.append(((x + y) % 16) << 4 | ((x + 1 + y) % 16))
        elif bits == 8:
            row += bytes((x * 16 + y) % 256 for x in range(width))
        elif bits == 24:
            for x in range(width):
                row += bytes((x * 40 % 256, y * 60 % 256, 200))
        else:
            for x in range(width):
                row += bytes((x * 40 % 256, y * 60 % 256, 200, 255))
        pixels += row + bytes(stride - len(row))
    if core:
        header = struct.pack("<IHHHH", 12, width, height, 1, bits)
        palette = b"".join(bytes((i * 255 // max(colours - 1, 1),) * 3) for i in range(colours))
    else:
        header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0,
                             len(pixels), 2835, 2835, 0, 0)
        palette = b"".join(bytes((i * 255 // max(colours - 1, 1),) * 3 + (0,)) for i in range(colours))
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + bytes(pixels)


def icon_dib(size, bits):
    colours = 1 << bits if bits <= 8 else 0
    stride = (size * bits + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    palette = b"".join(bytes((i * 17 % 256, i * 33 % 256, i * 65 % 256, 0)) for i in range(colours))
    xor = bytes((i * 7) % 256 for i in range(stride * size))
    mask = bytes(mask_stride * size)
    return header + palette + xor + mask


files = {
    "mono.bmp": bmp(5, 3, 1),
    "sixteen.bmp": bmp(5, 3, 4),
    "palette.bmp": bmp(7, 4, 8, core=True),
    "true.bmp": bmp(6, 5, 24),
    "alpha.bmp": bmp(4, 4, 32, top_down=True),
    "app.ico": ico([(16, 32, icon_dib(16, 32)), (32, 4, icon_dib(32, 4)), (48, 32, png(48, lambda x, y: ((x * 8) % 256, (y * 8) % 256, 128, 255)))]),
}
for name, data in files.items():
    with open(name, "wb") as out:
        out.write(data)
