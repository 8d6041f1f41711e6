"""The one palette that every Kiv picture is drawn from.

The hues sit at a middle lightness so that the same picture reads on a light panel and on a
dark one; light comes from the top left, shown only as a lighter top edge or a darker bottom
edge on solid shapes (the look stays flat).
"""

BLUE = (37, 120, 214)
BLUE_DARK = (22, 82, 156)
BLUE_LIGHT = (118, 174, 238)
BLUE_PALE = (220, 233, 248)

GREEN = (40, 160, 72)
GREEN_DARK = (26, 116, 50)
GREEN_LIGHT = (112, 200, 130)

AMBER = (236, 162, 20)
AMBER_DARK = (168, 108, 0)
AMBER_LIGHT = (250, 204, 110)

RED = (216, 62, 50)
RED_DARK = (156, 36, 28)
RED_LIGHT = (240, 132, 120)

GREY = (126, 134, 143)
GREY_DARK = (86, 93, 102)
GREY_LIGHT = (186, 192, 199)
GREY_PALE = (228, 231, 235)

INK = (34, 42, 52)
WHITE = (255, 255, 255)
PAPER = (250, 251, 252)

# The dialog face the 24-bit pictures of the main window sit on (the common desktop value).
FACE = (240, 240, 240)

# Colours with a fixed meaning to the loaders.
MASK_CYAN = (0, 255, 255)       # the image list's mask colour for the 16 x 16 list bitmaps
REGION_KEY = (255, 0, 0)        # where the skinned window is cut away
CLASSIC_FACE = (192, 192, 192)  # mapped to the desktop's button face by LR_LOADMAP3DCOLORS
CLASSIC_GREYS = ((128, 128, 128), (192, 192, 192), (223, 223, 223))  # all three mapped greys

# Panels used by the contact sheet to show each picture as the desktop would.
SHEET_LIGHT = (246, 246, 246)
SHEET_DARK = (48, 50, 54)
