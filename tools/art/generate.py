#!/usr/bin/python3
"""Draws every picture of Kiv from code and writes the resource files.

    /usr/bin/python3 tools/art/generate.py [--kivrc <path to kivrc>] [--no-sheet]

Writes, relative to the repository:
  src/kivres/app/pictures/   icon 128 and app.krc.txt, its line for app.krc
  src/kivres/pictures/       every other picture of the resource library and pictures.krc.txt,
                             the block of resource lines for pictures.krc
  src/kivres/shell/          the two sort arrows and shell.krc.txt
  data/icons/hicolor/        the application's icon as PNG files for the desktop's icon theme
  docs/pictures.png          the contact sheet

Every file is read back and checked after writing (header fields, depth, size, the decoded
pixels against the drawing, the mask rules of each kind of picture); ImageMagick's identify is
asked too when it is installed. With --kivrc the resource lines are also compiled by the
project's resource compiler in a scratch folder.
"""

import argparse
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from PIL import Image  # noqa: E402

from kivart import bitmaps, buttons, icons, skin  # noqa: E402
from kivart import palette as P  # noqa: E402
from kivart.canvas import indexed  # noqa: E402
from kivart.formats import FormatError, bmp_bytes, ico_bytes, read_bmp, read_ico  # noqa: E402
from kivart.sheet import Shown, build  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
KIVRES = os.path.join(ROOT, "src", "kivres")


class Picture:
    """One resource: what it is, where its file goes, its encoded bytes and what to check."""

    def __init__(self, kind, name, folder, file, meaning, data, check, shown, zoom):
        self.kind = kind          # "ICON" or "BITMAP"
        self.name = name          # number or resource name
        self.folder = folder      # folder below src/kivres
        self.file = file
        self.meaning = meaning
        self.data = data
        self.check = check        # function(data) raising on a fault
        self.shown = shown        # [Shown] for the contact sheet
        self.zoom = zoom

    @property
    def label(self):
        return "%s %s" % ("icon" if self.kind == "ICON" else "bitmap",
                          self.name if isinstance(self.name, int) else '"%s"' % self.name)


class Fault(Exception):
    pass


def expect(condition, text):
    if not condition:
        raise Fault(text)


# Checks --------------------------------------------------------------------------------------

def icon_check(images):
    """The ICO must hold exactly these sizes and decode to exactly these pixels."""
    wanted = {im.size[0]: im for im in images}

    def check(data):
        read = read_ico(data)
        sizes = [facts["size"] for facts, _ in read]
        expect(sorted(sizes) == sorted(wanted), "sizes %s, expected %s" % (sizes, sorted(wanted)))
        for facts, image in read:
            original = wanted[facts["size"]]
            # Fully transparent pixels carry no colour; compare colour only where it shows.
            for a, b in zip(image.getdata(), original.getdata()):
                if b[3] == 0:
                    expect(a == (0, 0, 0, 0), "a transparent pixel kept a colour")
                else:
                    expect(a == b, "pixels differ from the drawing at %d px" % facts["size"])
    return check


def bitmap_check(image, bits, size=None, extra=None):
    """The BMP must have this depth and size and decode to the drawing."""
    rgb = image.convert("RGB")

    def check(data):
        facts, decoded = read_bmp(data)
        expect(facts["bits"] == bits, "%d bits per pixel, expected %d" % (facts["bits"], bits))
        if size is not None:
            expect((facts["width"], facts["height"]) == size, "size %dx%d, expected %dx%d" % (
                facts["width"], facts["height"], size[0], size[1]))
        expect(list(decoded.getdata()) == list(rgb.getdata()), "pixels differ from the drawing")
        if extra:
            extra(facts, decoded)
    return check


def cyan_masked(facts, decoded):
    px = decoded.load()
    expect(px[0, 0] == P.MASK_CYAN and px[15, 0] == P.MASK_CYAN, "the mask colour is not in the corners")
    colours = set(decoded.getdata())
    near = [c for c in colours if c != P.MASK_CYAN and sum(abs(a - b) for a, b in zip(c, P.MASK_CYAN)) < 60]
    expect(not near, "colours close to the mask colour would look like a fringe: %s" % near)


def face_first(facts, decoded):
    """Main window pictures: loaded with LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS, so the first
    pixel must be the background, and no pixel may be a grey that a loader would remap."""
    expect(decoded.getpixel((0, 0)) == P.FACE, "the first pixel is not the face colour")
    mapped = set(decoded.getdata()) & set(P.CLASSIC_GREYS)
    expect(not mapped, "mapped greys %s in the picture" % sorted(mapped))


def button_rules(facts, decoded):
    expect(facts["table"][0] == P.CLASSIC_FACE, "palette entry 0 is not the classic face grey")
    w, h = decoded.size
    px = decoded.load()
    for corner in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        expect(px[corner] == P.CLASSIC_FACE, "a corner is not the classic face grey")
    # Any mapped grey must be the surround: it may only be reached from the edge.
    seen = set()
    todo = [(x, y) for x in range(w) for y in (0, h - 1)] + [(x, y) for y in range(h) for x in (0, w - 1)]
    while todo:
        x, y = todo.pop()
        if (x, y) in seen or not (0 <= x < w and 0 <= y < h) or px[x, y] != P.CLASSIC_FACE:
            continue
        seen.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for y in range(h):
        for x in range(w):
            if px[x, y] in P.CLASSIC_GREYS:
                expect((x, y) in seen, "a mapped grey inside the button at %d,%d" % (x, y))


def region_rules(facts, decoded):
    expect(facts["width"] % 4 == 0, "the region's width is not a multiple of 4")
    mask = skin.region_mask().load()
    px = decoded.load()
    for y in range(facts["height"]):
        for x in range(facts["width"]):
            red = px[x, y] == P.REGION_KEY
            expect(red == (not mask[x, y]), "red and the shape disagree at %d,%d" % (x, y))
    expect(px[0, 0] == P.REGION_KEY, "the top left corner is not cut away")


def identify(path):
    """ImageMagick's view of the file: format, size and depth, or None without ImageMagick."""
    tool = "/usr/bin/identify"
    if not os.path.exists(tool):
        return None
    out = subprocess.run([tool, path], capture_output=True, text=True)
    if out.returncode != 0:
        raise Fault("identify refused it: " + out.stderr.strip())
    return out.stdout.strip().splitlines()


# The pictures ----------------------------------------------------------------------------------

def ico_picture(name, folder, file, meaning, draw, sizes, zoom=6):
    images = [draw(s) for s in sizes]
    shown = [Shown(im, "alpha") for im in images]
    return Picture("ICON", name, folder, file, meaning, ico_bytes(images), icon_check(images), shown, zoom)


def bmp_picture(name, folder, file, meaning, image, bits, shown_kind, zoom, palette=None, extra=None,
                cut=None):
    if bits in (4, 8) and palette is None:
        image_indices, palette = indexed(image)
        rgb = image
    elif bits in (4, 8):
        image_indices = image
        rgb = Image.new("RGB", image.size)
        rgb.putdata([palette[i] for i in image.getdata()])
    else:
        image_indices, rgb = image, image
    data = bmp_bytes(image_indices, bits, palette)
    check = bitmap_check(rgb, bits, rgb.size, extra)
    return Picture("BITMAP", name, folder, file, meaning, data, check, [Shown(rgb, shown_kind, cut)], zoom)


def four_bit(image):
    """Indices into the shared 16-colour palette of the list pictures."""
    where = {c: i for i, c in enumerate(bitmaps.LIST_PALETTE_4)}
    out = Image.new("L", image.size)
    try:
        out.putdata([where[c] for c in image.convert("RGB").getdata()])
    except KeyError as missing:
        raise Fault("colour %s is not in the 16-colour palette" % (missing,))
    return out


def all_pictures():
    pics = []
    pics.append(ico_picture(128, "app/pictures", "kiv.ico", "the application's icon", icons.app_icon,
                            icons.APP_SIZES))
    for ident, (stem, meaning, draw) in icons.TRAY.items():
        pics.append(ico_picture(ident, "pictures", stem + ".ico", "tray: " + meaning, draw, icons.TRAY_SIZES))

    levels = [(152, 0, "not connected")] + [(146 + n, n, "signal level %d" % n) for n in range(1, 6)]
    for ident, level, meaning in levels:
        pics.append(bmp_picture(ident, "pictures", "signal-%d.bmp" % level, "main window: " + meaning,
                                bitmaps.window_signal(level), 24, "opaque", 3, extra=face_first))
    pics.append(bmp_picture(168, "pictures", "logo.bmp", "logo of the standard look", bitmaps.logo(), 24,
                            "opaque", 2, extra=face_first))
    pics.append(bmp_picture(177, "pictures", "skin-region.bmp", "skinned look: window region",
                            skin.region(), 24, "opaque", 1, extra=region_rules))
    pics.append(bmp_picture(178, "pictures", "skin-background.bmp", "skinned look: background",
                            skin.background(), 32, "region", 1, cut=skin.region_mask()))

    for name, (stem, meaning, draw) in buttons.BUTTONS.items():
        indices, palette = buttons.to_8bit(draw())
        pics.append(bmp_picture(name, "pictures", stem + ".bmp", meaning, indices, 8, "face", 4,
                                palette=palette, extra=button_rules))
    for language, details in buttons.DETAILS_BUTTONS.items():
        for name, (stem, meaning, draw) in details.items():
            indices, palette = buttons.to_8bit(draw())
            pics.append(bmp_picture(name, language + "/pictures", stem + ".bmp", meaning, indices, 8, "face", 4,
                                    palette=palette, extra=button_rules))

    pics.append(ico_picture(132, "pictures", "network.ico", "list: network", icons.network_icon,
                            icons.LIST_SIZES))
    for ident, (stem, meaning, in_range, current, has_profile) in icons.OVERLAYS.items():
        pics.append(ico_picture(ident, "pictures", stem + ".ico", "overlay: " + meaning,
                                lambda s, a=in_range, b=current, c=has_profile: icons.overlay(s, a, b, c),
                                icons.LIST_SIZES))

    list_levels = [(146, 0, "no signal")] + [(136 + n, n, "signal level %d" % n) for n in range(1, 6)]
    for ident, level, meaning in list_levels:
        pics.append(bmp_picture(ident, "pictures", "list-signal-%d.bmp" % level, "list: " + meaning,
                                bitmaps.list_signal(level), 8, "cyan", 4, extra=cyan_masked))
    security = [(142, 0, "none"), (143, 1, "wep"), (144, 2, "wpa"), (157, 3, "wpa2")]
    for ident, code, stem in security:
        image = bitmaps.list_security(code)
        pics.append(bmp_picture(ident, "pictures", "list-security-%s.bmp" % stem, "list: security " + stem,
                                four_bit(image), 4, "cyan", 4, palette=bitmaps.LIST_PALETTE_4,
                                extra=cyan_masked))
    for ident, infrastructure, stem in ((159, True, "infrastructure"), (158, False, "adhoc")):
        image = bitmaps.list_mode(infrastructure)
        pics.append(bmp_picture(ident, "pictures", "list-mode-%s.bmp" % stem, "list: mode " + stem,
                                four_bit(image), 4, "cyan", 4, palette=bitmaps.LIST_PALETTE_4,
                                extra=cyan_masked))

    for ident, ascending, stem in ((133, True, "ascending"), (134, False, "descending")):
        pics.append(bmp_picture(ident, "shell", "sort-%s.bmp" % stem, "header: sort " + stem,
                                bitmaps.sort_arrow(ascending), 4, "opaque", 6, palette=bitmaps.SHELL_PALETTE))
    return pics


# Resource lines ------------------------------------------------------------------------------

def krc_line(p, relative_to):
    path = os.path.relpath(os.path.join(KIVRES, p.folder, p.file), relative_to)
    name = str(p.name) if isinstance(p.name, int) else '"%s"' % p.name
    return '%-6s %-12s "%s"' % (p.kind, name, path.replace(os.sep, "/"))


def krc_block(pics, relative_to, heading):
    lines = ["// " + line for line in heading] + [""]
    width = max(len(krc_line(p, relative_to)) for p in pics)
    for p in pics:
        lines.append("%s  // %s" % (krc_line(p, relative_to).ljust(width), p.meaning))
    return "\n".join(lines) + "\n"


SNIPPETS = [
    ("pictures", KIVRES, "pictures.krc.txt", [
        "Pictures of the resource library, drawn by tools/art/generate.py (do not edit the files;",
        "change the drawing and run it again). Paths are relative to src/kivres/, the folder of",
        "pictures.krc, where these lines belong (every language's library takes them), except the",
        "details button's, whose words make them kivres.krc's own.",
    ]),
    ("de/pictures", os.path.join(KIVRES, "de"), "pictures.krc.txt", [
        "The German library's own pictures (the details button's words), drawn by",
        "tools/art/generate.py. Paths are relative to src/kivres/de/, the folder of its kivres.krc.",
    ]),
    ("app/pictures", os.path.join(KIVRES, "app"), "app.krc.txt", [
        "The application module's icon, drawn by tools/art/generate.py. The path is relative to",
        "src/kivres/app/, the folder of app.krc, where this line belongs.",
    ]),
    ("shell", os.path.join(KIVRES, "shell"), "shell.krc.txt", [
        "The two sort arrows of the list headers for the small shell resource module, drawn by",
        "tools/art/generate.py: 4-bit, grey on the face colour RGB(240, 240, 240). Paths are",
        "relative to src/kivres/shell/, for a .krc kept in that folder.",
    ]),
]


def compile_check(kivrc, texts):
    """Compiles each block of resource lines with kivrc in a scratch copy of the folders."""
    scratch = tempfile.mkdtemp(prefix="kiv-art-")
    try:
        root = os.path.join(scratch, "kivres")
        shutil.copytree(KIVRES, root, ignore=shutil.ignore_patterns("*.krc", "help"))
        for folder, base, text in texts:
            source = os.path.join(root, os.path.relpath(base, KIVRES), "check.krc")
            with open(source, "w") as f:
                f.write(text)
            try:
                out = subprocess.run([kivrc, "--output", os.path.join(scratch, "out.cpp"), source],
                                     capture_output=True, text=True)
            except OSError as error:
                raise Fault("cannot run %s: %s" % (kivrc, error))
            if out.returncode != 0:
                raise Fault("kivrc refused the lines for %s: %s" % (folder, out.stderr.strip()))
    finally:
        shutil.rmtree(scratch)


# Main ----------------------------------------------------------------------------------------

# The sizes of the desktop's icon theme that the installed copy fills (data/icons/hicolor).
DESKTOP_ICON_SIZES = (16, 22, 32, 48, 64, 128, 256)


def desktop_icons():
    """The application's icon, drawn at each size of the icon theme, as PNG files: (path, bytes,
    the drawing)."""
    out = []
    for size in DESKTOP_ICON_SIZES:
        image = icons.app_icon(size).convert("RGBA")
        data = io.BytesIO()
        image.save(data, "PNG", optimize=True)
        path = os.path.join(ROOT, "data", "icons", "hicolor", "%dx%d" % (size, size), "apps", "kiv.png")
        out.append((path, data.getvalue(), image))
    return out


def desktop_icon_check(path, image):
    with Image.open(path) as shown:
        expect(shown.format == "PNG", "not a PNG file")
        expect(shown.size == image.size, "size %s" % (shown.size,))
        expect(list(shown.convert("RGBA").getdata()) == list(image.getdata()), "the pixels differ")


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    with open(path, "wb") as f:
        f.write(data)
    return True


def sheet_sections(pics):
    def pick(test):
        return [(p.label + "  " + p.meaning.split(": ")[-1], p.shown, p.zoom) for p in pics if test(p)]
    return [
        ("Application and tray icons (16, 22, 32, 48)",
         pick(lambda p: p.kind == "ICON" and (p.name == 128 or 170 <= p.name <= 175))),
        ("Network icon and overlays (16, 32, 48)", pick(lambda p: p.kind == "ICON" and p.name in
                                                        [132] + list(icons.OVERLAYS))),
        ("Overlays drawn over the network icon (16)", overlay_cells()),
        ("List bitmaps (16 x 16, cyan masked)", pick(lambda p: p.folder == "pictures" and
                                                      p.file.startswith("list-"))),
        ("Main window: signal and logo", pick(lambda p: p.file.startswith("signal-") or p.name == 168)),
        ("Bitmap buttons (U, D, F, X; the classic grey becomes the face)",
         pick(lambda p: isinstance(p.name, str))),
        ("Sort arrows of the shell module (8 x 8, 4-bit)", pick(lambda p: p.folder == "shell")),
        ("In use: the tray at 16 and 22 pixels, and rows of the network list", tray_strip() + list_rows()),
        ("Skinned look: background cut by the region, and the region bitmap",
         pick(lambda p: p.name in (177, 178) and p.kind == "BITMAP")),
    ]


def tray_strip():
    """The six tray pictures side by side at 16 and at 22 pixels, as a panel shows them."""
    cells = []
    for size in (16, 22):
        strip = Image.new("RGBA", (len(icons.TRAY) * (size + 8), size + 4), (0, 0, 0, 0))
        for i, (_, _, draw) in enumerate(icons.TRAY.values()):
            strip.alpha_composite(draw(size), (4 + i * (size + 8), 2))
        cells.append(("tray 170-175 at %d" % size, [Shown(strip, "alpha", zoom=3)], 3))
    return cells


def list_rows():
    """Rows as the network list draws them: icon with overlay, signal, security and mode."""
    rows = [(True, True, True, 5, 3, True), (True, False, False, 3, 2, True),
            (True, False, True, 1, 1, False), (False, False, True, 0, 0, True)]
    picture = Image.new("RGBA", (4 * 20, len(rows) * 18), (0, 0, 0, 0))
    for r, (in_range, current, has_profile, level, code, infrastructure) in enumerate(rows):
        y = r * 18 + 1
        icon = Image.alpha_composite(icons.network_icon(16), icons.overlay(16, in_range, current, has_profile))
        picture.alpha_composite(icon, (2, y))
        for column, bitmap in enumerate((bitmaps.list_signal(level), bitmaps.list_security(code),
                                         bitmaps.list_mode(infrastructure))):
            rgba = bitmap.convert("RGBA")
            rgba.putalpha(_cyan_mask(bitmap))
            picture.alpha_composite(rgba, (22 + column * 20, y))
    return [("network rows", [Shown(picture, "alpha", zoom=3)], 3)]


def _cyan_mask(bitmap):
    mask = Image.new("L", bitmap.size, 0)
    mask.putdata([0 if c == P.MASK_CYAN else 255 for c in bitmap.convert("RGB").getdata()])
    return mask


def overlay_cells():
    cells = []
    for ident, (_, meaning, in_range, current, has_profile) in icons.OVERLAYS.items():
        for size in (16,):
            base = icons.network_icon(size)
            combined = Image.alpha_composite(base, icons.overlay(size, in_range, current, has_profile))
            cells.append(("132 + %d  %s" % (ident, meaning), [Shown(combined, "alpha")], 6))
    cells.insert(0, ("132 alone  in range, no profile", [Shown(icons.network_icon(16), "alpha")], 6))
    return cells


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kivrc", help="the project's resource compiler, to compile the resource lines")
    parser.add_argument("--no-sheet", action="store_true", help="do not redraw docs/pictures.png")
    args = parser.parse_args()

    pics = all_pictures()
    faults = 0
    written = 0
    for p in pics:
        path = os.path.join(KIVRES, p.folder, p.file)
        try:
            p.check(p.data)
            if write_if_changed(path, p.data):
                written += 1
            with open(path, "rb") as f:
                p.check(f.read())
            seen = identify(path)
            if seen is not None:
                expect(len(seen) == (len(p.shown) if p.kind == "ICON" else 1), "identify counts %d images"
                       % len(seen))
        except (Fault, FormatError, struct.error) as fault:
            print("%s (%s): %s" % (p.label, p.file, fault), file=sys.stderr)
            faults += 1

    for path, data, image in desktop_icons():
        try:
            if write_if_changed(path, data):
                written += 1
            desktop_icon_check(path, image)
        except Fault as fault:
            print("desktop icon %s: %s" % (os.path.relpath(path, ROOT), fault), file=sys.stderr)
            faults += 1

    texts = []
    for folder, base, snippet, heading in SNIPPETS:
        chosen = [p for p in pics if p.folder == folder]
        text = krc_block(chosen, base, heading)
        write_if_changed(os.path.join(KIVRES, folder, snippet), text.encode())
        texts.append((folder, base, text))
    if args.kivrc:
        try:
            compile_check(args.kivrc, texts)
        except Fault as fault:
            print(fault, file=sys.stderr)
            faults += 1

    if not args.no_sheet:
        sheet = build(sheet_sections(pics))
        os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
        sheet.save(os.path.join(ROOT, "docs", "pictures.png"), optimize=True)

    print("%d pictures, %d files changed, %d faults" % (len(pics), written, faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
