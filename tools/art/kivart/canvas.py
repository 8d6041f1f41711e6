"""Drawing at the picture's own size.

A `Canvas` is an RGBA picture of the final size. Shapes are given in the final picture's
pixels (floats; integer coordinates are pixel edges, so a rectangle from 2 to 5 covers exactly
three pixels). Each shape is rasterised at `scale` times the size and reduced by box filtering,
which gives its exact coverage of every final pixel: edges on the pixel grid stay hard and
curves get one pixel of smoothing, nothing more. That is rendering at size, not a downscale of
a large drawing.

`grid` turns a small text drawing into pixels for the pictures that must not be smoothed at
all (the bitmaps masked by one key colour).
"""

from PIL import Image, ImageChops, ImageDraw, ImageFont

FONT_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size, bold=False):
    return ImageFont.truetype(FONT_SANS_BOLD if bold else FONT_SANS, size)


class Canvas:
    def __init__(self, width, height, scale=16, background=None):
        self.width = width
        self.height = height
        self.scale = scale
        colour = (0, 0, 0, 0) if background is None else tuple(background) + (255,)
        self.image = Image.new("RGBA", (width, height), colour)

    # Coverage masks ("L" images of the final size) for the shapes.

    def _mask(self, draw):
        s = self.scale
        big = Image.new("L", (self.width * s, self.height * s), 0)
        draw(ImageDraw.Draw(big), s)
        return big.reduce(s)

    def rect(self, x0, y0, x1, y1, radius=0):
        def draw(d, s):
            box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
            if radius:
                d.rounded_rectangle(box, radius=radius * s, fill=255)
            else:
                d.rectangle(box, fill=255)
        return self._mask(draw)

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry

        def draw(d, s):
            d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1], fill=255)
        return self._mask(draw)

    def polygon(self, points):
        def draw(d, s):
            d.polygon([(x * s, y * s) for (x, y) in points], fill=255)
        return self._mask(draw)

    def stroke(self, points, width, caps=True):
        """A polyline of the given width; round caps and joins when `caps` is set."""
        def draw(d, s):
            pts = [(x * s, y * s) for (x, y) in points]
            d.line(pts, fill=255, width=max(1, round(width * s)), joint="curve")
            if caps:
                r = width * s / 2
                for (x, y) in pts:
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._mask(draw)

    def arc(self, cx, cy, radius, width, start, end, caps=True):
        """A band of `width` centred on the circle of `radius`, from `start` to `end` degrees.

        Angles run clockwise from three o'clock, as on the screen: 270 is straight up.
        """
        import math

        def draw(d, s):
            outer = radius + width / 2
            d.arc([(cx - outer) * s, (cy - outer) * s, (cx + outer) * s, (cy + outer) * s],
                  start, end, fill=255, width=round(width * s))
            if caps:
                r = width * s / 2
                for angle in (start, end):
                    x = (cx + radius * math.cos(math.radians(angle))) * s
                    y = (cy + radius * math.sin(math.radians(angle))) * s
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._mask(draw)

    def text(self, x, y, text, size, bold=False, anchor="la"):
        """Text rendered by FreeType at the final size (hinted, never scaled)."""
        mask = Image.new("L", (self.width, self.height), 0)
        ImageDraw.Draw(mask).text((x, y), text, fill=255, font=font(size, bold), anchor=anchor)
        return mask

    @staticmethod
    def text_width(text, size, bold=False):
        return font(size, bold).getlength(text)

    # Mask arithmetic.

    @staticmethod
    def union(*masks):
        out = masks[0]
        for m in masks[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def minus(mask, cut):
        return ImageChops.subtract(mask, cut)

    @staticmethod
    def intersect(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def hard(mask, threshold=128):
        """Coverage turned into in-or-out, for pictures that cannot blend with their background."""
        return mask.point(lambda v: 255 if v >= threshold else 0)

    # Painting.

    def paint(self, mask, colour, alpha=255):
        """Paints `colour` over the picture wherever `mask` covers it."""
        layer = Image.new("RGBA", self.image.size, tuple(colour) + (255,))
        if alpha != 255:
            mask = mask.point(lambda v: v * alpha // 255)
        layer.putalpha(mask)
        self.image = Image.alpha_composite(self.image, layer)

    def erase(self, mask):
        """Makes the picture transparent where `mask` covers it (a gap around a shape)."""
        r, g, b, a = self.image.split()
        a = ImageChops.subtract(a, mask)
        self.image = Image.merge("RGBA", (r, g, b, a))

    def paste(self, other, x=0, y=0):
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        layer.paste(other, (x, y))
        self.image = Image.alpha_composite(self.image, layer)

    def alpha(self):
        return self.image.split()[3]


def grid(rows, colours):
    """An RGBA picture from text rows; each character names a colour in `colours`.

    '.' (and any character not in `colours`) is transparent.
    """
    height = len(rows)
    width = max(len(r) for r in rows)
    out = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = out.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in colours:
                px[x, y] = tuple(colours[ch]) + (255,)
    return out


def flatten(image, background):
    """An RGBA picture composed over a solid background colour, as RGB."""
    base = Image.new("RGBA", image.size, tuple(background) + (255,))
    return Image.alpha_composite(base, image.convert("RGBA")).convert("RGB")


def indexed(image, fixed=()):
    """Turns an RGB picture into palette indices and its palette, keeping every colour exact.

    `fixed` colours come first in the palette, in that order, whether used or not. Raises when
    the picture has more colours than 256 entries can hold; the caller then draws it with fewer.
    """
    image = image.convert("RGB")
    palette = list(fixed)
    where = {c: i for i, c in enumerate(palette)}
    values = []
    for c in image.getdata():
        if c not in where:
            where[c] = len(palette)
            palette.append(c)
        values.append(where[c])
    if len(palette) > 256:
        raise ValueError("%d colours do not fit a palette" % len(palette))
    out = Image.new("L", image.size)
    out.putdata(values)
    return out, palette
