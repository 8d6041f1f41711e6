"""The icons: the application's icon, the six tray pictures, the network icon and its overlays.

Every icon is drawn separately at each of its sizes with geometry chosen for that size (the
`FAN` table below), so strokes keep whole-pixel widths and the tops of the arcs sit on pixel
edges; nothing is drawn once and scaled. The smallest badges are drawn pixel by pixel.
"""

from PIL import Image, ImageChops

from . import palette as P
from .canvas import Canvas, grid

# The wireless fan: a dot and three arcs around it, opening 2 x 42 degrees upwards.
# size: (centre y, dot radius, stroke width, arc radii)
FAN = {
    16: (13.0, 1.6, 2.0, (4.1, 7.6, 11.1)),
    22: (18.0, 2.2, 2.75, (5.6, 10.2, 14.7)),
    32: (26.5, 3.0, 4.0, (8.0, 14.5, 21.0)),
    48: (40.5, 4.5, 6.0, (12.0, 21.5, 31.0)),
}
FAN_HALF_ANGLE = 42

GHOST_ALPHA = 170  # arcs the signal does not reach: present, but clearly empty


def fan_parts(c, size, grow=0.0):
    """Coverage masks of the dot and the three arcs, innermost first; `grow` thickens them."""
    cy, dot, width, radii = FAN[size]
    cx = size / 2
    parts = [c.ellipse(cx, cy, dot + grow / 2)]
    for r in radii:
        parts.append(c.arc(cx, cy, r, width + grow, 270 - FAN_HALF_ANGLE, 270 + FAN_HALF_ANGLE))
    return parts


# Badges ----------------------------------------------------------------------------------------
#
# Small marks in a corner. At 16 pixels they are drawn pixel by pixel from the grids below; at
# larger sizes from shapes. A badge is set apart from what lies under it by a surround: in the
# tray pictures a clear gap cut into the picture, in the overlays (which cannot cut into the
# network icon they are drawn over) a white outline from 32 pixels up, and nothing at 16, where
# the badge's own colour has to do.

BOOKMARK_16 = [
    "#####",
    "#####",
    "#####",
    "#####",
    "#####",
    "#####",
    "##.##",
]

CHECK_16 = [
    "..GGGG..",
    ".GGGGGG.",
    "GGGGGGWG",
    "GGGGGWWG",
    "GWGGWWGG",
    "GWWWWGGG",
    ".GWWGGG.",
    "..GGGG..",
]

DASH_16 = [
    "..GGGG..",
    ".GGGGGG.",
    "GGGGGGGG",
    "GWWWWWWG",
    "GWWWWWWG",
    "GGGGGGGG",
    ".GGGGGG.",
    "..GGGG..",
]

CROSS_16 = [
    "..GGGG..",
    ".GGGGGG.",
    "GGWGGWGG",
    "GGGWWGGG",
    "GGGWWGGG",
    "GGWGGWGG",
    ".GGGGGG.",
    "..GGGG..",
]

GAP = "gap"  # surround: cut a clear gap into the picture


def _surround_width(size):
    return max(1.0, size / 16)


def _surround(c, mask, surround):
    if surround == GAP:
        c.erase(mask)
    elif surround is not None:
        c.paint(mask, surround)


def _grown(mask):
    """`mask` grown by one pixel towards its four neighbours (rounded shapes stay rounded)."""
    out = mask.copy()
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        moved = Image.new("L", mask.size, 0)
        moved.paste(mask, (dx, dy))  # pasting crops at the edges; nothing wraps around
        out = ImageChops.lighter(out, moved)
    return out


def _pixel_badge(c, rows, colours, x, y, surround):
    picture = grid(rows, colours)
    if surround == GAP:
        shape = Image.new("L", (c.width, c.height), 0)
        shape.paste(picture.split()[3], (x, y))
        c.erase(_grown(shape))
    c.paste(picture, x, y)


def _disc_badge(c, size, colour, rows_16, mark, surround):
    """A disc in the bottom right corner with a white `mark(c, cx, cy, u)` on it."""
    if size == 16:
        _pixel_badge(c, rows_16, {"G": colour, "W": P.WHITE}, 8, 8, surround if surround == GAP else None)
        return
    u = size / 16
    r = 3.5 * u
    cx, cy = size - r, size - r
    _surround(c, c.ellipse(cx, cy, r + _surround_width(size)), surround)
    c.paint(c.ellipse(cx, cy, r), colour)
    mark(c, cx, cy, u)


def _check_mark(c, cx, cy, u):
    c.paint(c.stroke([(cx - 1.9 * u, cy + 0.1 * u), (cx - 0.5 * u, cy + 1.5 * u),
                      (cx + 1.9 * u, cy - 1.3 * u)], 1.35 * u, caps=False), P.WHITE)


def _dash_mark(c, cx, cy, u):
    bar = round(1.5 * u)
    top = round(cy - bar / 2)
    c.paint(c.rect(round(cx - 2.2 * u), top, round(cx + 2.2 * u), top + bar), P.WHITE)


def _cross_mark(c, cx, cy, u):
    d = 1.5 * u
    for (x0, y0, x1, y1) in ((cx - d, cy - d, cx + d, cy + d), (cx - d, cy + d, cx + d, cy - d)):
        c.paint(c.stroke([(x0, y0), (x1, y1)], 1.3 * u, caps=False), P.WHITE)


def check_badge(c, size, surround):
    """Current: connected, or the profile in use."""
    _disc_badge(c, size, P.GREEN, CHECK_16, _check_mark, surround)


def dash_badge(c, size, surround):
    """Not connected: the radio listens, but there is no network."""
    _disc_badge(c, size, P.GREY_DARK, DASH_16, _dash_mark, surround)


def cross_badge(c, size, surround):
    """No adapter."""
    _disc_badge(c, size, P.RED, CROSS_16, _cross_mark, surround)


def bookmark_badge(c, size, surround):
    """Has profile: a ribbon bookmark at the bottom left."""
    if size == 16:
        _pixel_badge(c, BOOKMARK_16, {"#": P.AMBER}, 1, 9, surround if surround == GAP else None)
        return
    u = size / 16
    x0, x1 = round(1 * u), round(6 * u)
    y0, y1 = round(10 * u), size
    notch = y1 - 1.8 * u
    shape = [(x0, y0), (x1, y0), (x1, y1), ((x0 + x1) / 2, notch), (x0, y1)]
    outline = c.stroke(shape + [shape[0]], 2 * _surround_width(size))
    _surround(c, Canvas.union(outline, c.polygon(shape)), surround)
    c.paint(c.polygon(shape), P.AMBER)


# Tray pictures -----------------------------------------------------------------------------

def tray_signal(size, colour, lit):
    """The fan with its `lit` innermost parts (dot counted) in `colour`, the rest ghosted."""
    c = Canvas(size, size)
    for i, part in enumerate(fan_parts(c, size)):
        if i < lit:
            c.paint(part, colour)
        else:
            c.paint(part, P.GREY, GHOST_ALPHA)
    return c.image


def tray_not_connected(size):
    """All arcs empty; a small grey dash badge says the radio listens but has no network."""
    c = Canvas(size, size)
    parts = fan_parts(c, size)
    for part in parts[1:]:
        c.paint(part, P.GREY, GHOST_ALPHA)
    c.paint(parts[0], P.GREY)
    dash_badge(c, size, GAP)
    return c.image


def tray_radio_off(size):
    """The fan in grey, struck through by a red bar with a clear gap on both sides."""
    c = Canvas(size, size)
    for part in fan_parts(c, size):
        c.paint(part, P.GREY)
    u = size / 16
    start, end = (2.5 * u, 1.5 * u), (size - 2.5 * u, size - 1.5 * u)
    width = max(2.0, round(2 * u))
    c.erase(c.stroke([start, end], width + 2 * _surround_width(size)))
    c.paint(c.stroke([start, end], width), P.RED)
    return c.image


def _adapter(c, size, colour, dark):
    """A USB wireless stick lying on its side: its plug on the left, a light in its body."""
    u = size / 16
    top, bottom = round(4 * u), round(11 * u)
    plug = c.rect(0, round(5.5 * u), round(4 * u), round(9.5 * u))
    c.paint(plug, P.GREY_LIGHT)
    c.paint(c.rect(round(1 * u), round(6.5 * u), round(3 * u), round(7.5 * u)), dark)
    body = c.rect(round(4 * u), top, size, bottom, radius=1.6 * u)
    c.paint(body, dark)
    c.paint(Canvas.intersect(body, c.rect(0, top, size, bottom - max(1, round(u)), radius=1.6 * u)), colour)
    c.paint(c.rect(round(6 * u), round(6 * u), round(8 * u), round(8 * u), radius=0.4 * u), P.GREY_LIGHT)


def tray_no_adapter(size):
    """The adapter in grey with a red cross badge: no adapter to talk to."""
    c = Canvas(size, size)
    _adapter(c, size, P.GREY, P.GREY_DARK)
    cross_badge(c, size, GAP)
    return c.image


TRAY_SIZES = (16, 22, 32, 48)

TRAY = {
    170: ("tray-good", "good signal", lambda s: tray_signal(s, P.GREEN, 4)),
    171: ("tray-fair", "fair signal", lambda s: tray_signal(s, P.AMBER, 3)),
    172: ("tray-poor", "poor signal", lambda s: tray_signal(s, P.RED, 2)),
    173: ("tray-radio-off", "radio off", tray_radio_off),
    174: ("tray-not-connected", "not connected", tray_not_connected),
    175: ("tray-no-adapter", "no adapter", tray_no_adapter),
}


# The application's icon ----------------------------------------------------------------------

# size: (stroke width of the waves, wave radii)
APP_WAVES = {16: (1.5, (3.5, 6.0)), 22: (1.6, (4.6, 7.9)), 32: (2.2, (6.6, 11.4)), 40: (2.7, (8.2, 14.1)),
             48: (3.2, (9.8, 16.8))}


def app_waves(size):
    """The waves of the sizes drawn by hand; a larger size scales those of 48."""
    if size in APP_WAVES:
        return APP_WAVES[size]
    if size < 48:
        raise KeyError("no waves drawn for size %d" % size)
    width, radii = APP_WAVES[48]
    return width * size / 48, tuple(r * size / 48 for r in radii)


def app_icon(size, tile=True):
    """A blue tile with a white antenna on a small adapter, sending waves to both sides.

    Without `tile`, only the white antenna and waves (for a blue surface of its own).
    """
    c = Canvas(size, size)
    u = size / 16
    edge = max(1, round(u))
    if tile:
        # Light from the top: the tile's bottom edge is darker and its top edge paler.
        shape = c.rect(0, 0, size, size, radius=3.2 * u)
        c.paint(shape, P.BLUE_DARK)
        c.paint(Canvas.intersect(shape, c.rect(0, 0, size, size - edge, radius=3.2 * u)), P.BLUE)
        c.paint(Canvas.intersect(shape, c.rect(0, 0, size, edge)), P.BLUE_LIGHT, 150)
    cx = size / 2
    top = 5.0 * u
    stem = max(1.0, round(1.5 * u))
    c.paint(c.rect(cx - stem / 2, top, cx + stem / 2, 11.5 * u), P.WHITE)
    c.paint(c.ellipse(cx, top, 1.6 * u), P.WHITE)
    c.paint(c.rect(round(4.5 * u), round(11 * u), size - round(4.5 * u), round(13.5 * u),
                   radius=0.8 * u), P.WHITE)
    width, radii = app_waves(size)
    for r in radii:
        c.paint(c.arc(cx, top, r, width, 180 - 38, 180 + 38), P.WHITE)
        c.paint(c.arc(cx, top, r, width, 360 - 38, 360 + 38), P.WHITE)
    return c.image


APP_SIZES = (16, 22, 32, 48)


# The network icon of the lists and its overlays ----------------------------------------------

def network_icon(size):
    c = Canvas(size, size)
    for part in fan_parts(c, size):
        c.paint(part, P.BLUE)
    return c.image


def overlay(size, in_range, current, has_profile):
    """Drawn over the network icon, pixel for pixel: "out of range" repaints the fan in grey
    (slightly thicker, so no blue shows at its edges), then the badges that apply."""
    c = Canvas(size, size)
    if not in_range:
        for part in fan_parts(c, size, grow=0.6):
            c.paint(part, P.GREY)
    surround = None if size == 16 else P.WHITE
    if has_profile:
        bookmark_badge(c, size, surround)
    if current:
        check_badge(c, size, surround)
    return c.image


LIST_SIZES = (16, 32, 48)

# identifier: (file, meaning, in range, current, has profile), as the overlay table pairs them.
OVERLAYS = {
    133: ("overlay-out-of-range", "not in range", False, False, False),
    135: ("overlay-current-out-of-range", "current, not in range", False, True, False),
    136: ("overlay-current", "connected, no profile", True, True, False),
    164: ("overlay-profile-out-of-range", "profile not seen by the scan", False, False, True),
    165: ("overlay-profile", "network with profile", True, False, True),
    166: ("overlay-profile-current-out-of-range", "profile in use, not seen", False, True, True),
    167: ("overlay-profile-current", "connected with profile", True, True, True),
}
