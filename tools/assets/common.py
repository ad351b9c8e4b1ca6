"""Shared helpers: paths, palette, a supersampled drawing canvas, writers."""

import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"

# Palette: solder-mask green board, copper, silkscreen.
BOARD = (24, 82, 50)
BOARD_DARK = (14, 56, 34)
BOARD_LIGHT = (34, 100, 62)
VOID = (10, 16, 14)
SILK = (228, 232, 214)
COPPER = (212, 128, 56)
COPPER_HI = (250, 184, 110)
COPPER_LO = (140, 76, 32)
GOLD = (226, 186, 90)
GOLD_LO = (160, 120, 44)
TIN = (196, 202, 208)
TIN_LO = (120, 126, 134)
CHIP = (30, 31, 36)
CHIP_HI = (62, 64, 72)
ELECTRON = (70, 160, 255)
OXYGEN = (232, 56, 48)

_fonts = {}


def font(size, bold=False, mono=False):
    name = "DejaVuSans"
    if mono:
        name += "Mono"
    if bold:
        name += "-Bold"
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(os.path.join(FONT_DIR, name + ".ttf"), size)
    return _fonts[key]


def rng(seed):
    return random.Random(seed)


class Canvas:
    """RGBA picture drawn at S times its size and box-filtered down, so
    shapes get smooth edges while pixel-aligned rectangles stay crisp.
    All coordinates are in final pixels; x1/y1 of rectangles are exclusive."""

    def __init__(self, w, h, bg=(0, 0, 0, 0), s=4):
        self.w, self.h, self.s = w, h, s
        self.im = Image.new("RGBA", (w * s, h * s), _rgba(bg))
        self.d = ImageDraw.Draw(self.im, "RGBA")

    def _p(self, v):
        return v * self.s

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        s = self.s
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        self.d.rectangle(box, fill=_rgba(fill), outline=_rgba(outline),
                         width=int(round(width * s)) if outline else 0)

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=1):
        s = self.s
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        self.d.rounded_rectangle(box, radius=r * s, fill=_rgba(fill), outline=_rgba(outline),
                                 width=int(round(width * s)) if outline else 0)

    def ellipse(self, cx, cy, rx, ry=None, fill=None, outline=None, width=1):
        if ry is None:
            ry = rx
        s = self.s
        box = [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1]
        self.d.ellipse(box, fill=_rgba(fill), outline=_rgba(outline),
                       width=int(round(width * s)) if outline else 0)

    def poly(self, pts, fill=None, outline=None, width=1):
        s = self.s
        self.d.polygon([(x * s, y * s) for x, y in pts], fill=_rgba(fill),
                       outline=_rgba(outline), width=int(round(width * s)) if outline else 0)

    def line(self, pts, fill, width=1, joint="curve"):
        s = self.s
        self.d.line([(x * s, y * s) for x, y in pts], fill=_rgba(fill),
                    width=int(round(width * s)), joint=joint)

    def text(self, x, y, txt, size, fill, bold=True, mono=False, anchor="mm", stroke=0,
             stroke_fill=None):
        s = self.s
        self.d.text((x * s, y * s), txt, font=font(size * s, bold, mono), fill=_rgba(fill),
                    anchor=anchor, stroke_width=int(stroke * s), stroke_fill=_rgba(stroke_fill))

    def glow(self, draw_fn, radius):
        """Draws draw_fn(canvas) on a separate layer, blurs it and adds it below
        nothing: the result is composited over the current picture."""
        layer = Canvas(self.w, self.h, s=self.s)
        draw_fn(layer)
        blurred = layer.im.filter(ImageFilter.GaussianBlur(radius * self.s))
        self.im.alpha_composite(blurred)
        self.d = ImageDraw.Draw(self.im, "RGBA")

    def paste(self, img, x, y):
        """Composites a final-size RGBA picture at pixel (x, y)."""
        big = img.resize((img.width * self.s, img.height * self.s), Image.NEAREST)
        self.im.alpha_composite(big, (x * self.s, y * self.s))
        self.d = ImageDraw.Draw(self.im, "RGBA")

    def image(self):
        return self.im.resize((self.w, self.h), Image.BOX)


def _rgba(c):
    if c is None:
        return None
    if len(c) == 3:
        return (c[0], c[1], c[2], 255)
    return tuple(c)


def shade(c, f):
    """Lightens (f > 1) or darkens (f < 1) an RGB(A) colour."""
    out = tuple(max(0, min(255, int(round(v * f)))) for v in c[:3])
    return out + tuple(c[3:])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def save_png(img, name, dest=None):
    path = os.path.join(dest or DATA, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # No pnginfo: Pillow then writes no time stamp or text chunks.
    img.save(path, format="PNG", optimize=True)
    return path


def write_spr(name, w, h, ms, loop, frames):
    lines = ["%d %d" % (w, h), "%d" % ms, "%d" % (1 if loop else 0)]
    lines += ["%d %d" % f for f in frames]
    with open(os.path.join(DATA, name + ".spr"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def save_sprite(name, frames_imgs, ms=0, loop=False, columns=None):
    """Lays the frames out in a row (or in rows of `columns`) and writes the
    sheet and its description."""
    fw, fh = frames_imgs[0].size
    n = len(frames_imgs)
    cols = columns or n
    rows = (n + cols - 1) // cols
    sheet = Image.new("RGBA", (fw * cols, fh * rows), (0, 0, 0, 0))
    pos = []
    for i, fr in enumerate(frames_imgs):
        x, y = (i % cols) * fw, (i // cols) * fh
        sheet.paste(fr, (x, y))
        pos.append((x, y))
    save_png(sheet, name + ".png")
    write_spr(name, fw, fh, ms, loop, pos)
    return sheet
