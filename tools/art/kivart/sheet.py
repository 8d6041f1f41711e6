"""The contact sheet: every picture enlarged, on a light and on a dark panel, as the desktop
shows it (icons blended by their alpha, list bitmaps with their cyan masked out, the buttons'
classic grey replaced by the panel's face, the skinned window cut by its region).
"""

from PIL import Image, ImageDraw

from . import palette as P
from .canvas import font

LABEL = (90, 96, 104)
GAP = 10


def _zoom(image, factor):
    return image.resize((image.size[0] * factor, image.size[1] * factor), Image.NEAREST)


def on_panel(picture, panel):
    """How `picture` (a `Shown` record) looks on a panel of colour `panel`."""
    image = picture.image
    if picture.kind == "alpha":
        base = Image.new("RGBA", image.size, panel + (255,))
        return Image.alpha_composite(base, image).convert("RGB")
    image = image.convert("RGB")
    key = {"cyan": P.MASK_CYAN, "face": P.CLASSIC_FACE, "region": P.REGION_KEY}.get(picture.kind)
    if key is None:
        return image
    out = image.copy()
    px = out.load()
    mask = picture.cut.load() if picture.cut is not None else None
    for y in range(out.size[1]):
        for x in range(out.size[0]):
            if (mask is not None and not mask[x, y]) or (mask is None and px[x, y] == key):
                px[x, y] = panel
    return out


class Shown:
    """One picture for the sheet: its image, how it is drawn, and the region mask if cut."""

    def __init__(self, image, kind, cut=None, zoom=None):
        self.image = image
        self.kind = kind
        self.cut = cut
        self.zoom = zoom  # enlargement to use as it is, instead of the cell's capped one


def _cell(title, pictures, zoom):
    """A titled block: the pictures enlarged on a light strip over the same on a dark strip,
    each followed by the pictures at their own size."""
    small = font(11)
    strips = []
    for panel in (P.SHEET_LIGHT, P.SHEET_DARK):
        shown = [on_panel(p, panel) for p in pictures]
        # Small pictures are enlarged more, so each is seen pixel by pixel at a similar size.
        factors = [p.zoom or max(1, min(zoom, 120 // min(s.size))) for p, s in zip(pictures, shown)]
        big = [_zoom(s, f) for s, f in zip(shown, factors)]
        if all(f == 1 for f in factors):
            big = []  # already at their own size below
        width = sum(b.size[0] for b in big) + GAP * (len(big) + 1)
        width += sum(s.size[0] for s in shown) + GAP * len(shown)
        height = max(b.size[1] for b in big + shown) + 2 * GAP
        strip = Image.new("RGB", (width, height), panel)
        x = GAP
        for b in big:
            strip.paste(b, (x, GAP))
            x += b.size[0] + GAP
        for s in shown:
            strip.paste(s, (x, GAP))
            x += s.size[0] + GAP
        strips.append(strip)
    width = max(s.size[0] for s in strips)
    label_height = 16
    out = Image.new("RGB", (max(width, 80), label_height + sum(s.size[1] for s in strips)), (255, 255, 255))
    ImageDraw.Draw(out).text((2, 2), title, fill=LABEL, font=small)
    y = label_height
    for s in strips:
        out.paste(s, (0, y))
        y += s.size[1]
    return out


def build(sections, width=1400):
    """`sections`: list of (heading, [(title, [Shown], zoom)]). Returns the sheet as RGB."""
    heading_font = font(16, bold=True)
    rows = []
    for heading, cells in sections:
        rendered = [_cell(t, p, z) for (t, p, z) in cells]
        rows.append(("heading", heading))
        line, used = [], 0
        for r in rendered:
            if line and used + r.size[0] + GAP > width:
                rows.append(("cells", line))
                line, used = [], 0
            line.append(r)
            used += r.size[0] + GAP
        if line:
            rows.append(("cells", line))
    height = GAP
    for kind, content in rows:
        height += 28 if kind == "heading" else max(c.size[1] for c in content) + GAP
    sheet = Image.new("RGB", (width + 2 * GAP, height + GAP), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    y = GAP
    for kind, content in rows:
        if kind == "heading":
            draw.text((GAP, y + 6), content, fill=P.INK, font=heading_font)
            y += 28
        else:
            x = GAP
            for c in content:
                sheet.paste(c, (x, y))
                x += c.size[0] + GAP
            y += max(c.size[1] for c in content) + GAP
    return sheet
