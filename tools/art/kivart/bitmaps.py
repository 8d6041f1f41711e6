"""The bitmaps: signal pictures of the main window, the logo, the 16 x 16 list pictures and the
two sort arrows of the list headers.

The list pictures are loaded into a masked image list whose mask is every pixel of exactly
cyan, so they are drawn pixel by pixel from text grids and never smoothed: a blend with cyan
would show as a cyan fringe. The main window's pictures are 24-bit and sit on the dialog face
colour, which is also their first pixel (the colour a transparent load replaces).
"""

from PIL import Image

from . import palette as P
from .canvas import Canvas, flatten, grid
from . import icons

# Signal bars ---------------------------------------------------------------------------------

LEVEL_COLOURS = {1: P.RED, 2: P.AMBER, 3: P.GREEN, 4: P.GREEN, 5: P.GREEN}
LEVEL_DARK = {1: P.RED_DARK, 2: P.AMBER_DARK, 3: P.GREEN_DARK, 4: P.GREEN_DARK, 5: P.GREEN_DARK}


def list_signal(level):
    """Five rising bars, `level` of them lit, on cyan. Level 0 is the no-signal picture."""
    image = Image.new("RGB", (16, 16), P.MASK_CYAN)
    px = image.load()
    for bar in range(5):
        x0 = 1 + 3 * bar
        top = 11 - 2 * bar
        lit = bar < level
        for y in range(top, 15):
            for x in (x0, x0 + 1):
                if lit:
                    px[x, y] = LEVEL_DARK[level] if y == 14 else LEVEL_COLOURS[level]
                else:
                    px[x, y] = P.GREY_LIGHT
    return image


SIGNAL_SIZE = (48, 32)


def window_signal(level):
    """The main window's signal picture: five bars, `level` lit; level 0 is "not connected"."""
    w, h = SIGNAL_SIZE
    c = Canvas(w, h, background=P.FACE)
    bottom = 29
    for bar in range(5):
        x0 = 4 + 9 * bar
        top = 24 - 5 * bar
        shape = c.rect(x0, top, x0 + 6, bottom, radius=1.2)
        if bar < level:
            c.paint(shape, LEVEL_DARK[level])
            c.paint(c.intersect(shape, c.rect(x0, top, x0 + 6, bottom - 1, radius=1.2)), LEVEL_COLOURS[level])
            c.paint(c.intersect(shape, c.rect(x0 + 1, top + 1, x0 + 2, bottom - 2)), P.WHITE, 80)
        else:
            c.paint(shape, P.GREY_LIGHT)
    if level == 0:
        # The tray's "not connected" badge, in the free corner above the short bars.
        c.paint(c.ellipse(10, 10, 7), P.GREY_DARK)
        c.paint(c.rect(6, 9, 14, 11), P.WHITE)
    return c.image.convert("RGB")


# Security and network mode, 16 x 16 on cyan, drawn pixel by pixel ------------------------------

# The padlock's body, the lower half of both lock pictures; the shackle tells them apart.
LOCK_BODY = [
    "..kkkkkkkkkkkk..",
    "..kllllllllllk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbhhbbbbk..",
    "..kbbbbhhbbbbk..",
    "..kbbbbbhbbbbk..",
    "..kkkkkkkkkkkk..",
    "................",
]

LOCK_CLOSED = [
    "................",
    "................",
    ".....ssssss.....",
    "....ssssssss....",
    "....ss....ss....",
    "....ss....ss....",
    "....ss....ss....",
    "....ss....ss....",
] + LOCK_BODY

LOCK_OPEN = [
    ".........ssssss.",
    "........ssssssss",
    "........ss....ss",
    "........ss....ss",
    "........ss....ss",
    "........ss......",
    "........ss......",
    "........ss......",
] + LOCK_BODY

ACCESS_POINT = [
    "................",
    "..a..wwwwww..a..",
    "..a.w......w.a..",
    "..a...wwww...a..",
    "..a..w....w..a..",
    "..a....ww....a..",
    "..a..........a..",
    "..a..........a..",
    "..a..........a..",
    "kkkkkkkkkkkkkkkk",
    "kllllllllllllllk",
    "kbbbbbbbbbbbbbbk",
    "kbgbgbgbbbbbbbbk",
    "kbbbbbbbbbbbbbbk",
    "kkkkkkkkkkkkkkkk",
    ".kk..........kk.",
]

AD_HOC = [
    "................",
    "................",
    "...w........w...",
    "..ww........ww..",
    ".wwwwwwwwwwwwww.",
    "..ww........ww..",
    "...w........w...",
    "................",
    "kkkkkk....kkkkkk",
    "kllllk....kllllk",
    "kbbbbk....kbbbbk",
    "kbbbbk....kbbbbk",
    "kkkkkk....kkkkkk",
    "kkkkkkk..kkkkkkk",
    "................",
    "................",
]


def _on_cyan(rows, colours):
    return flatten(grid(rows, colours), P.MASK_CYAN)


def list_security(code):
    """0 no security (an open lock), 1 WEP (amber: weak), 2 WPA (blue), 3 WPA2 (green)."""
    body = {0: (P.GREY_LIGHT, P.GREY, P.GREY_DARK), 1: (P.AMBER_LIGHT, P.AMBER, P.AMBER_DARK),
            2: (P.BLUE_LIGHT, P.BLUE, P.BLUE_DARK), 3: (P.GREEN_LIGHT, P.GREEN, P.GREEN_DARK)}[code]
    light, fill, dark = body
    colours = {"s": P.GREY_DARK, "k": dark, "l": light, "b": fill, "h": dark}
    return _on_cyan(LOCK_OPEN if code == 0 else LOCK_CLOSED, colours)


def list_mode(infrastructure):
    """An access point with two antennas, or two computers talking directly (ad hoc)."""
    colours = {"k": P.GREY_DARK, "l": P.GREY_PALE, "b": P.GREY_LIGHT, "a": P.GREY_DARK,
               "g": P.GREEN, "w": P.BLUE}
    if not infrastructure:
        colours.update({"l": P.BLUE_LIGHT, "b": P.BLUE})
    return _on_cyan(ACCESS_POINT if infrastructure else AD_HOC, colours)


# The sixteen colours of the 4-bit list pictures (cyan first: the mask).
LIST_PALETTE_4 = [P.MASK_CYAN, P.WHITE, P.INK, P.GREY_DARK, P.GREY, P.GREY_LIGHT, P.GREY_PALE,
                  P.AMBER, P.AMBER_DARK, P.AMBER_LIGHT, P.BLUE, P.BLUE_DARK, P.BLUE_LIGHT, P.GREEN,
                  P.GREEN_DARK, P.GREEN_LIGHT]


# The logo --------------------------------------------------------------------------------------

LOGO_SIZE = (96, 48)


def logo():
    w, h = LOGO_SIZE
    c = Canvas(w, h, background=P.FACE)
    mark = icons.app_icon(40)
    c.paste(mark, 4, 4)
    size = 26
    width = Canvas.text_width("Kiv", size, bold=True)
    x = 48 + (w - 48 - width) / 2
    c.paint(c.text(round(x), 35, "Kiv", size, bold=True, anchor="ls"), P.BLUE_DARK)
    return c.image.convert("RGB")


# The sort arrows of the list headers (the shell module's bitmaps 133 and 134) -----------------

ARROW_UP = [
    "........",
    "........",
    "...##...",
    "..####..",
    ".######.",
    "........",
    "........",
    "........",
]

SHELL_PALETTE = [P.FACE, (112, 118, 125)]


def sort_arrow(ascending):
    rows = ARROW_UP if ascending else list(reversed(ARROW_UP))
    indices = Image.new("L", (8, 8), 0)
    px = indices.load()
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "#":
                px[x, y] = 1
    return indices
