"""The bitmap buttons: MORE and LESS (the details toggle) and MOVEUP and MOVEDOWN (profile order).

Each set has four states, suffixed U (up), D (pressed), F (focused) and X (disabled). They are
8-bit bitmaps whose surround is the classic button grey RGB(192, 192, 192): the button loads
them with LR_LOADMAP3DCOLORS, which turns that grey into the desktop's own button face, so the
rounded corners blend with any theme. The button body carries its own light colours, so the
caption stays readable on a dark desktop too. No other pixel uses one of the three mapped
greys, and the body's outline is drawn hard against the surround (a blend with the grey would
show as a light fringe once the grey is mapped to a dark face).
"""

from . import palette as P
from .canvas import Canvas, indexed

STATES = "UDFX"

# state: (body top, body bottom, outline, content colour, caption colour, content offset)
LOOK = {
    "U": (P.WHITE, (236, 239, 243), P.GREY, P.BLUE, P.INK, 0),
    "D": ((206, 222, 243), (220, 233, 248), P.BLUE_DARK, P.BLUE_DARK, P.INK, 1),
    "F": (P.WHITE, (236, 239, 243), P.BLUE, P.BLUE, P.INK, 0),
    "X": ((238, 240, 242), (238, 240, 242), P.GREY_LIGHT, P.GREY_LIGHT, P.GREY, 0),
}

MORE_SIZE = (60, 18)
MOVE_SIZE = (24, 22)
RADIUS = 4


def _body(w, h, state):
    """The button's shape with a vertical shade, its outline and, when focused, an inner ring."""
    top, bottom, outline, _, _, _ = LOOK[state]
    c = Canvas(w, h, background=P.CLASSIC_FACE)
    shape = Canvas.hard(c.rect(0, 0, w, h, radius=RADIUS))
    inner = Canvas.hard(c.rect(1, 1, w - 1, h - 1, radius=RADIUS - 1))
    c.paint(shape, outline)
    for y in range(1, h - 1):
        t = (y - 1) / max(1, h - 3)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        c.paint(Canvas.intersect(inner, c.rect(0, y, w, y + 1)), colour)
    if state == "F":
        ring = Canvas.minus(inner, Canvas.hard(c.rect(2, 2, w - 2, h - 2, radius=RADIUS - 2)))
        c.paint(ring, P.BLUE_PALE)
    return c, shape


def _chevron(c, cx, cy, down, colour, half=3.5):
    """A chevron pointing down (or up) centred on (cx, cy)."""
    dy = half / 2 if down else -half / 2
    c.paint(c.stroke([(cx - half, cy - dy), (cx, cy + dy), (cx + half, cy - dy)], 1.6), colour)


# The details button's words by language: the neutral library's, and each further language's,
# whose library carries its own pair of pictures.
WORDS = {"en": ("More", "Less"), "de": ("Mehr", "Weniger")}


def _caption_size(words, width):
    """The largest size up to 11 at which both words, with the chevron, keep 4 pixels each side."""
    size = 11
    while size > 7 and max(9 + 5 + Canvas.text_width(word, size) for word in words) > width - 8:
        size -= 1
    return size


def more_less(more, state, language="en"):
    w, h = MORE_SIZE
    _, _, _, content, caption, shift = LOOK[state]
    c, shape = _body(w, h, state)
    words = WORDS[language]
    word = words[0] if more else words[1]
    size = _caption_size(words, w)
    text_width = Canvas.text_width(word, size)
    total = 9 + 5 + text_width
    x = round((w - total) / 2) + shift
    _chevron(c, x + 4.5, h / 2 + shift, more, content)
    c.paint(c.text(x + 14, 13 + shift, word, size, anchor="ls"), caption)
    return _finish(c, shape)


def move(up, state):
    w, h = MOVE_SIZE
    _, _, _, content, _, shift = LOOK[state]
    c, shape = _body(w, h, state)
    cx = w / 2 + shift
    top, bottom = 5 + shift, h - 5 + shift
    tip, tail = (top, bottom) if up else (bottom, top)
    head = 4.5 if up else -4.5
    c.paint(c.rect(cx - 1, min(tip, tail) + (2 if up else 0), cx + 1, max(tip, tail) - (0 if up else 2)), content)
    c.paint(c.polygon([(cx, tip), (cx + 5, tip + head), (cx - 5, tip + head)]), content)
    return _finish(c, shape)


def _finish(c, shape):
    """The picture as RGB, with no mapped grey left inside the button's shape."""
    image = c.image.convert("RGB")
    px = image.load()
    inside = shape.load()
    for y in range(image.size[1]):
        for x in range(image.size[0]):
            if inside[x, y] and px[x, y] in P.CLASSIC_GREYS:
                px[x, y] = tuple(v + 1 for v in px[x, y])
    return image


def to_8bit(image):
    """Palette indices and palette; the surround grey is entry 0."""
    return indexed(image, fixed=[P.CLASSIC_FACE])


STATE_NAMES = {"U": "up", "D": "pressed", "F": "focused", "X": "disabled"}

# Resource name: (file stem, meaning, drawing)
BUTTONS = {}
for _set, _meaning, _draw in (
        ("MORE", "details button: more", lambda s: more_less(True, s)),
        ("LESS", "details button: less", lambda s: more_less(False, s)),
        ("MOVEUP", "move-up button", lambda s: move(True, s)),
        ("MOVEDOWN", "move-down button", lambda s: move(False, s))):
    for _state in STATES:
        BUTTONS[_set + _state] = ("button-%s-%s" % (_set.lower(), _state.lower()),
                                  "%s, %s" % (_meaning, STATE_NAMES[_state]),
                                  lambda d=_draw, s=_state: d(s))

# The details button in each further language: resource name: (file stem, meaning, drawing); the
# files go to that language's folder.
DETAILS_BUTTONS = {}
for _language in WORDS:
    if _language == "en":
        continue
    DETAILS_BUTTONS[_language] = {}
    for _set, _more in (("MORE", True), ("LESS", False)):
        for _state in STATES:
            DETAILS_BUTTONS[_language][_set + _state] = (
                "button-%s-%s" % (_set.lower(), _state.lower()),
                "details button: %s, %s" % (_set.lower(), STATE_NAMES[_state]),
                lambda m=_more, s=_state, l=_language: more_less(m, s, l))
