"""The playing screen's answers: the copper count's digits, the signs of a
refused click and the build buttons' icons while they cannot be used."""

from PIL import Image, ImageEnhance, ImageFont

from . import sprites
from .common import COPPER, COPPER_HI, COPPER_LO, FONT_DIR, Canvas, font, save_png, save_sprite

DIGIT_W, DIGIT_H = 9, 14
SIGN_W, SIGN_H = 80, 16

# In the order of the game's Sign numbers; the costs sit at their build
# modes' numbers (track 1, power 2, ground 3, electron 4).
SIGNS = ["TILE IN USE", "NEED 2 CU", "NEED 20 CU", "NEED 10 CU", "NEED 10 CU", "SELECT AN MCU",
         "WIRE THE MCU", "NO FREE SPOT", "NO ROUTE", "NOT A MINE", "NOT A TARGET"]

COSTS = {"track": 2, "power": 20, "ground": 10, "electron": 10}


def digit(n):
    c = Canvas(DIGIT_W, DIGIT_H)
    c.text(DIGIT_W / 2, DIGIT_H / 2 + 0.5, str(n), 13, COPPER_HI, mono=True, anchor="mm",
           stroke=1, stroke_fill=(20, 10, 4))
    return c.image()


def sign(txt):
    c = Canvas(SIGN_W, SIGN_H)
    c.rrect(0, 0, SIGN_W, SIGN_H, 3, fill=(250, 96, 70))
    c.rrect(1, 1, SIGN_W - 1, SIGN_H - 1, 2.5, fill=(52, 10, 8))
    # The widest of the condensed bold sizes that fits.
    size = 10
    while size > 7 and _condensed(size * c.s).getlength(txt) > (SIGN_W - 8) * c.s:
        size -= 1
    c.d.text((SIGN_W / 2 * c.s, (SIGN_H / 2 + 0.5) * c.s), txt, fill=(255, 236, 226, 255),
             font=_condensed(size * c.s), anchor="mm")
    return c.image()


_cond = {}


def _condensed(px):
    if px not in _cond:
        _cond[px] = ImageFont.truetype(FONT_DIR + "DejaVuSansCondensed-Bold.ttf", px)
    return _cond[px]


def off_icon(img, cost):
    """The icon greyed and darkened, its cost in a copper badge at the
    bottom right: a button that is there but cannot be used now."""
    grey = ImageEnhance.Color(img).enhance(0.15)
    grey = ImageEnhance.Brightness(grey).enhance(0.55)
    r, g, b, a = grey.split()
    grey = Image.merge("RGBA", (r, g, b, a.point(lambda v: v * 7 // 10)))
    c = Canvas(34, 34)
    c.paste(grey, 0, 0)
    txt = "%d" % cost
    tw = font(9, True).getlength(txt)
    x0 = 34 - tw - 12
    c.rrect(x0, 22, 34, 34, 3, fill=(10, 8, 6, 235), outline=COPPER_LO, width=1)
    c.ellipse(x0 + 5, 28, 2.6, fill=COPPER)
    c.text(x0 + 9, 28.5, txt, 9, COPPER_HI, anchor="lm")
    return c.image()


def build():
    save_sprite("digits", [digit(n) for n in range(10)])
    save_sprite("signs", [sign(t) for t in SIGNS], columns=1)
    icons = {"track": sprites.icon_track, "power": sprites.icon_power,
             "ground": sprites.icon_ground, "electron": sprites.icon_electron}
    for name, fn in icons.items():
        save_png(off_icon(fn(), COSTS[name]), name + "_icon_off.png")
