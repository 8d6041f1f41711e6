"""The file framing that both picture scripts write their test images in: PNG streams and ICO
directories. Only the pixels differ between the scripts, so each brings its own."""
import struct
import zlib


def png(size, pixel):
    """A square RGBA PNG; pixel(x, y) gives (r, g, b, a) and y = 0 is the top row."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(images):
    """An ICO file of (size, bits, data) images, in that order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, bits, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs
