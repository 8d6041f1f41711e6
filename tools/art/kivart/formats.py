"""Writers and readers for the two picture formats that Kiv's resource compiler accepts.

BMP files are written with a BITMAPFILEHEADER and a BITMAPINFOHEADER (40 bytes), rows bottom-up,
uncompressed (BI_RGB), at 4, 8, 24 or 32 bits per pixel. ICO files hold 32-bit images with their
alpha channel and a 1-bit AND mask, which older loaders and mask-only image lists still use.

The readers parse exactly what the writers produce (and a little more) so that the generator
can check every file it has written against what it meant to write, without trusting the
writer twice.
"""

import struct

from PIL import Image

BI_RGB = 0
PIXELS_PER_METRE = 3780  # 96 dots per inch, the desktop's usual resolution


def _row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def _info_header(width, height, bits, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, BI_RGB, image_bytes,
                       PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)


def _pack_indices(row, bits):
    """Packs one row of palette indices, most significant bits first, padded to 32 bits."""
    out = bytearray()
    if bits == 8:
        out.extend(row)
    elif bits == 4:
        for i in range(0, len(row), 2):
            high = row[i]
            low = row[i + 1] if i + 1 < len(row) else 0
            out.append((high << 4) | low)
    elif bits == 1:
        for i in range(0, len(row), 8):
            byte = 0
            for j, bit in enumerate(row[i:i + 8]):
                byte |= (bit & 1) << (7 - j)
            out.append(byte)
    else:
        raise ValueError("no packing for %d bits" % bits)
    out.extend(b"\0" * (-len(out) % 4))
    return bytes(out)


def bmp_bytes(image, bits, palette=None):
    """Encodes `image` as a BMP file.

    For 4 and 8 bits, `image` is an "L"-mode image whose values are palette indices and
    `palette` lists the (r, g, b) entries; the table is written in full (16 or 256 entries,
    unused ones black) so that every loader finds the size it expects. For 24 and 32 bits
    `image` is converted to RGB; the fourth byte of a 32-bit pixel is written as 255, so a
    loader that takes it for alpha still sees an opaque picture.
    """
    width, height = image.size
    rows = []
    if bits in (4, 8):
        if palette is None or len(palette) > (1 << bits):
            raise ValueError("a %d-bit bitmap needs a palette of at most %d entries" % (bits, 1 << bits))
        indices = list(image.getdata())
        if max(indices) >= len(palette):
            raise ValueError("a pixel uses an index beyond the palette")
        for y in range(height):
            rows.append(_pack_indices(indices[y * width:(y + 1) * width], bits))
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
        table += b"\0" * (4 * ((1 << bits) - len(palette)))
    elif bits in (24, 32):
        rgb = image.convert("RGB")
        data = rgb.tobytes()
        for y in range(height):
            line = data[y * width * 3:(y + 1) * width * 3]
            out = bytearray()
            for x in range(width):
                r, g, b = line[3 * x:3 * x + 3]
                out.extend((b, g, r) if bits == 24 else (b, g, r, 255))
            out.extend(b"\0" * (-len(out) % 4))
            rows.append(bytes(out))
        table = b""
    else:
        raise ValueError("unsupported depth %d" % bits)
    pixels = b"".join(reversed(rows))  # bottom-up: the last row of the picture comes first
    offset = 14 + 40 + len(table)
    size = offset + len(pixels)
    file_header = struct.pack("<2sIHHI", b"BM", size, 0, 0, offset)
    return file_header + _info_header(width, height, bits, len(pixels)) + table + pixels


def ico_bytes(images):
    """Encodes RGBA images (one per size, square, at most 256 pixels) as an ICO file.

    Each image is a 32-bit BITMAPINFOHEADER bitmap of twice its height (colour rows, then the
    AND mask), bottom-up. A mask bit is set (transparent) where the alpha is below one half, so
    a mask-only renderer shows the same outline as an alpha-blending one.
    """
    entries = []
    blobs = []
    for image in images:
        image = image.convert("RGBA")
        size = image.size[0]
        if image.size != (size, size) or size > 256:
            raise ValueError("icon images must be square and at most 256 pixels")
        data = image.tobytes()
        colour_rows = []
        mask_rows = []
        for y in range(size):
            colour = bytearray()
            mask = []
            for x in range(size):
                r, g, b, a = data[4 * (y * size + x):4 * (y * size + x) + 4]
                if a == 0:
                    r = g = b = 0
                colour.extend((b, g, r, a))
                mask.append(1 if a < 128 else 0)
            colour_rows.append(bytes(colour))
            mask_rows.append(_pack_indices(mask, 1))
        body = b"".join(reversed(colour_rows)) + b"".join(reversed(mask_rows))
        blob = _info_header(size, 2 * size, 32, len(body)) + body
        entries.append((size, len(blob)))
        blobs.append(blob)
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for (size, length) in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, length, offset)
        offset += length
    return directory + b"".join(blobs)


class FormatError(Exception):
    pass


def _check(condition, text):
    if not condition:
        raise FormatError(text)


def read_bmp(data):
    """Parses a BMP file; returns (facts, RGB image). Facts: width, height, bits, colours."""
    _check(data[:2] == b"BM", "no BM signature")
    size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    _check(size == len(data), "declared size %d, file has %d bytes" % (size, len(data)))
    (header, width, height, planes, bits, compression, image_bytes, _, _, used,
     _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    _check(header == 40, "header size %d, not a BITMAPINFOHEADER" % header)
    _check(width > 0 and height > 0, "not a bottom-up bitmap of positive size")
    _check(planes == 1, "planes %d" % planes)
    _check(compression == BI_RGB, "compressed")
    _check(bits in (1, 4, 8, 24, 32), "depth %d" % bits)
    colours = (used or (1 << bits)) if bits <= 8 else 0
    table = [struct.unpack_from("<BBBB", data, 54 + 4 * i)[2::-1] for i in range(colours)]
    _check(offset == 54 + 4 * colours, "pixel offset %d does not follow the colour table" % offset)
    stride = _row_bytes(width, bits)
    _check(image_bytes == stride * height, "image size %d, expected %d" % (image_bytes, stride * height))
    _check(len(data) == offset + stride * height, "pixel data of the wrong length")
    out = Image.new("RGB", (width, height))
    pixels = out.load()
    for row in range(height):
        line = data[offset + row * stride:offset + (row + 1) * stride]
        y = height - 1 - row
        for x in range(width):
            if bits == 24:
                b, g, r = line[3 * x:3 * x + 3]
                pixels[x, y] = (r, g, b)
            elif bits == 32:
                b, g, r, _ = line[4 * x:4 * x + 4]
                pixels[x, y] = (r, g, b)
            else:
                per_byte = 8 // bits
                byte = line[x // per_byte]
                shift = 8 - bits * (x % per_byte + 1)
                pixels[x, y] = table[(byte >> shift) & ((1 << bits) - 1)]
    return {"width": width, "height": height, "bits": bits, "colours": colours, "table": table}, out


def read_ico(data):
    """Parses an ICO file; returns a list of (facts, RGBA image built from colour and mask)."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    _check(reserved == 0 and kind == 1 and count > 0, "not an icon directory")
    result = []
    for i in range(count):
        w, h, colours, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        w = w or 256
        h = h or 256
        _check(colours == 0 and planes == 1 and bits == 32, "image %d: not a 32-bit entry" % i)
        _check(offset + length <= len(data), "image %d lies outside the file" % i)
        (header, width, height, planes, bits, compression, image_bytes, _, _, _,
         _) = struct.unpack_from("<IiiHHIIiiII", data, offset)
        _check(header == 40 and width == w and height == 2 * h, "image %d: header disagrees" % i)
        _check(planes == 1 and bits == 32 and compression == BI_RGB, "image %d: wrong format" % i)
        colour_stride = _row_bytes(w, 32)
        mask_stride = _row_bytes(w, 1)
        _check(length == 40 + (colour_stride + mask_stride) * h, "image %d: wrong length" % i)
        _check(image_bytes == length - 40, "image %d: wrong image size" % i)
        out = Image.new("RGBA", (w, h))
        pixels = out.load()
        mask_start = offset + 40 + colour_stride * h
        disagreements = 0
        for row in range(h):
            y = h - 1 - row
            for x in range(w):
                at = offset + 40 + row * colour_stride + 4 * x
                b, g, r, a = data[at:at + 4]
                bit = (data[mask_start + row * mask_stride + x // 8] >> (7 - x % 8)) & 1
                if bit != (1 if a < 128 else 0):
                    disagreements += 1
                pixels[x, y] = (r, g, b, a)
        _check(disagreements == 0, "image %d: mask and alpha disagree at %d pixels" % (i, disagreements))
        result.append(({"size": w}, out))
    return result
