"""The skinned look of the main window: the region bitmap (177) and the background (178).

The window is a rounded panel with a raised tab at the top left that carries the name; the
region bitmap is pure red RGB(255, 0, 0) wherever the window is cut away. Both bitmaps have the
same size, the region's width a multiple of four (the region is read in whole groups of four
pixels). The background is stretched over the client area, so at the window's natural size its
pixels meet the region's edge exactly; it paints a dark outline along that edge, which hides
the staircase that a pixel region has on its curves.

The controls of the skinned dialog template are laid out inside SAFE, the light panel less a
margin; the frame and the header are decoration only.
"""

from PIL import Image

from . import palette as P
from .canvas import Canvas
from . import icons

SIZE = (520, 400)
TOP = 22                    # where the main body starts; the tab rises above it
TAB = (20, 196)             # left and right edge of the tab
PANEL = (10, 58, 510, 390)  # the light panel that holds the controls
SAFE = (16, 64, 504, 384)   # the controls' area: the panel less 6 pixels


def region_mask():
    """The window's shape as an "L" mask, 255 inside, 0 where it is cut away."""
    w, h = SIZE
    c = Canvas(w, h, scale=8)
    body = c.rect(0, TOP, w, h, radius=18)
    tab = c.rect(TAB[0], 0, TAB[1], TOP + 12, radius=12)
    fillet = 8
    # Concave fillets where the tab meets the top edge of the body.
    left = Canvas.minus(c.rect(TAB[0] - fillet, TOP - fillet, TAB[0], TOP),
                        c.ellipse(TAB[0] - fillet, TOP - fillet, fillet))
    right = Canvas.minus(c.rect(TAB[1], TOP - fillet, TAB[1] + fillet, TOP),
                         c.ellipse(TAB[1] + fillet, TOP - fillet, fillet))
    return Canvas.hard(Canvas.union(body, tab, left, right))


def region():
    """Red outside; inside, a map of the layout: frame dark grey, panel light grey, safe area white."""
    w, h = SIZE
    mask = region_mask()
    out = Image.new("RGB", SIZE, P.REGION_KEY)
    inside = Image.new("RGB", SIZE, (64, 70, 78))
    c = Canvas(w, h)
    panel = Canvas.hard(c.rect(*PANEL, radius=8))
    inside.paste((200, 204, 208), mask=panel)
    inside.paste(P.WHITE, box=SAFE)
    out.paste(inside, mask=mask)
    return out


def _edge(mask):
    """Pixels inside the shape that touch a pixel outside it (the outline)."""
    w, h = mask.size
    px = mask.load()
    out = Image.new("L", mask.size, 0)
    o = out.load()
    for y in range(h):
        for x in range(w):
            if not px[x, y]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < w and 0 <= ny < h) or not px[nx, ny]:
                    o[x, y] = 255
                    break
    return out


def background():
    w, h = SIZE
    c = Canvas(w, h, scale=4)
    top, bottom = (50, 134, 224), (22, 84, 160)
    for y in range(h):
        t = y / (h - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        c.paint(c.rect(0, y, w, y + 1), colour)
    # A soft sheen from the light at the top left, and faint waves in the header at the right.
    c.paint(c.ellipse(120, -40, 260, 110), P.WHITE, 22)
    for r in (26, 44, 62):
        c.paint(c.arc(w - 56, 64, r, 5, 300, 360, caps=True), P.WHITE, 34)
    # The tab: the mark and the name.
    c.paste(icons.app_icon(22, tile=False), TAB[0] + 12, 7)
    c.paint(c.text(TAB[0] + 42, 25, "Kiv", 18, bold=True, anchor="ls"), P.WHITE)
    # The panel for the controls, lit from above.
    panel = c.rect(*PANEL, radius=8)
    c.paint(panel, (16, 62, 124))
    inner = c.rect(PANEL[0] + 1, PANEL[1] + 1, PANEL[2] - 1, PANEL[3] - 1, radius=7)
    c.paint(inner, (244, 246, 249))
    c.paint(Canvas.intersect(inner, c.rect(PANEL[0], PANEL[1] + 1, PANEL[2], PANEL[1] + 2)), P.WHITE)
    image = c.image.convert("RGB")
    mask = region_mask()
    image.paste((14, 52, 104), mask=_edge(mask))
    # Outside the shape nothing is shown; it is painted like the frame so a stretched copy
    # never bleeds a foreign colour into the edge.
    outside = Image.new("RGB", SIZE, (14, 52, 104))
    outside.paste(image, mask=mask)
    return outside
