"""Full pictures: HUD, selection frames, logo, menu, story text, end screens, icons."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import sprites
from .common import (BOARD, BOARD_DARK, BOARD_LIGHT, COPPER, COPPER_HI, COPPER_LO, FONT_DIR, GOLD,
                     ROOT, SILK, VOID, Canvas, font, mix, rng, save_png, shade)
from .tiles import board

PANEL = (16, 34, 26)
PANEL_LINE = (60, 96, 78)
LABEL = (222, 230, 210)
LABEL_DIM = (150, 170, 156)
CU = (240, 160, 80)

# Where the playing screen draws things on the HUD.
HUD_W, HUD_H = 200, 600
LIFE_BAR = (6, 6, 90, 8)
PORTRAIT = (130, 6, 64, 64)
GAUGE = (140, 180, 40, 400)
COMMAND_Y = 101
COMMAND_X = (15, 80, 145)
BUILD_X = 15
BUILD_Y = {"track": 189, "power": 237, "ground": 285, "electron": 381}
BUILD_COST = {"track": 2, "power": 20, "ground": 10, "electron": 10}
COPPER_NUMBER = (138, 157, 44, 16)  # the game's copper count: right edge 180, top 158


# ------------------------------------------------------------------------ HUD

def _well(c, x, y, w, h, fill):
    """Sunken frame around an area that the game draws into."""
    c.rect(x - 3, y - 3, x + w + 3, y + h + 3, fill=(6, 12, 10))
    c.rect(x - 2, y - 2, x + w + 2, y + h + 2, fill=PANEL_LINE)
    c.rect(x - 2, y - 2, x + w + 1, y + h + 1, fill=(8, 16, 12))
    c.rect(x, y, x + w, y + h, fill=fill)


def _heading(c, x0, x1, y, txt):
    c.text((x0 + x1) / 2, y, txt, 9, LABEL, anchor="mm")
    tw = font(9, True).getlength(txt)
    mid = (x0 + x1) / 2
    c.rect(x0, y, mid - tw / 2 - 4, y + 1, fill=PANEL_LINE)
    c.rect(mid + tw / 2 + 4, y, x1, y + 1, fill=PANEL_LINE)


def hud():
    c = Canvas(HUD_W, HUD_H)
    c.rect(0, 0, HUD_W, HUD_H, fill=PANEL)
    tex = board(HUD_W, HUD_H, 23)
    tex = Image.blend(tex.convert("RGB"), Image.new("RGB", tex.size, PANEL), 0.72).convert("RGBA")
    c.paste(tex, 0, 0)
    g = rng(31)
    # Faint silkscreen traces in the background so the panel reads as board.
    for _ in range(10):
        x, y = g.randrange(4, HUD_W - 4), g.randrange(60, HUD_H - 4)
        pts = [(x, y)]
        for _ in range(3):
            if g.random() < 0.5:
                x = max(2, min(HUD_W - 2, x + g.choice((-1, 1)) * g.randrange(10, 40)))
            else:
                y = max(2, min(HUD_H - 2, y + g.choice((-1, 1)) * g.randrange(10, 40)))
            pts.append((x, y))
        c.line(pts, mix(PANEL, BOARD_LIGHT, 0.5), 1, joint=None)
    # Separator against the map view.
    c.rect(0, 0, 2, HUD_H, fill=(6, 12, 10))
    c.rect(2, 0, 3, HUD_H, fill=COPPER_LO)

    x, y, w, h = LIFE_BAR
    _well(c, x, y, w, h, (44, 12, 12))
    for k in range(1, 4):
        c.rect(x + k * w // 4, y, x + k * w // 4 + 1, y + h, fill=(60, 22, 20))
    c.text(x, 21, "LIFE", 8, LABEL_DIM, anchor="lm")
    c.text(62, 44, "TARVELIN", 13, CU, anchor="mm", stroke=1, stroke_fill=(30, 16, 6))
    c.text(62, 60, "circuit defence", 7, LABEL_DIM, bold=False, anchor="mm")

    px, py, pw, ph = PORTRAIT
    _well(c, px, py, pw, ph, BOARD_DARK)
    c.paste(board(pw, ph, 29), px, py)

    _heading(c, 8, 192, 86, "COMMANDS")
    for bx, name, key in zip(COMMAND_X, ("MOVE", "ATTACK", "GATHER"), "MAG"):
        _well(c, bx, COMMAND_Y, 40, 40, (20, 36, 30))
        c.text(bx + 20, COMMAND_Y + 50, name, 7, LABEL_DIM, anchor="mm")
        # Keycap beside the button's top-right corner.
        c.rrect(bx + 42, COMMAND_Y + 1, bx + 53, COMMAND_Y + 12, 2, fill=(32, 54, 44),
                outline=PANEL_LINE, width=1)
        c.text(bx + 47.5, COMMAND_Y + 6.5, key, 7, LABEL, anchor="mm")

    _heading(c, 8, 130, 176, "BUILD")
    for name, by in BUILD_Y.items():
        _well(c, BUILD_X, by, 40, 40, (20, 36, 30))
        c.text(62, by + 13, name.upper(), 9, LABEL, anchor="lm")
        cost = BUILD_COST[name]
        c.ellipse(66, by + 28, 4, fill=COPPER_LO)
        c.ellipse(66, by + 28, 3.2, fill=COPPER)
        c.text(73, by + 28, "%d" % cost, 9, CU, anchor="lm")
    c.text(62, BUILD_Y["power"] + 38, "1 x 2 tiles", 6, LABEL_DIM, bold=False, anchor="lm")
    _heading(c, 8, 130, 353, "UNITS")
    c.text(62, BUILD_Y["electron"] + 38, "at a live MCU", 6, LABEL_DIM, bold=False, anchor="lm")

    gx, gy, gw, gh = GAUGE
    # The count beside the gauge: the game draws its digits right-aligned
    # in this well, a coin before them as on the costs.
    nx, ny, nw, nh = COPPER_NUMBER
    c.text(nx - 6, ny + nh / 2, "COPPER", 9, CU, anchor="rm")
    _well(c, nx, ny, nw, nh, (26, 16, 8))
    c.ellipse(nx + 6, ny + nh / 2, 4, fill=COPPER_LO)
    c.ellipse(nx + 6, ny + nh / 2, 3.2, fill=COPPER)
    _well(c, gx, gy, gw, gh, (26, 16, 8))
    for k in range(1, 10):
        ty = gy + gh - k * gh // 10
        c.rect(gx - 6, ty, gx - 3, ty + 1, fill=PANEL_LINE)
        c.rect(gx + gw + 3, ty, gx + gw + 6, ty + 1, fill=PANEL_LINE)
    c.text(gx + gw + 8, gy + 1, "100", 6, LABEL_DIM, bold=False, anchor="lt")
    c.text(gx + gw + 8, gy + gh - 1, "0", 6, LABEL_DIM, bold=False, anchor="lb")

    _heading(c, 8, 130, 440, "CONTROLS")
    # The help sits on a plain plate, no trace behind it, so every letter
    # keeps its contrast.
    hx0, hy0, hx1, hy1 = HELP_PLATE
    c.rrect(hx0, hy0, hx1, hy1, 4, fill=PANEL_LINE)
    c.rrect(hx0 + 1, hy0 + 1, hx1 - 1, hy1 - 1, 3.5, fill=HELP_BG)
    behind = c.image().convert("RGB")
    texts = []
    for i, (k, v) in enumerate(HELP_LINES):
        yy = hy0 + 11 + i * HELP_PITCH
        texts.append((10, yy, k, HELP_SIZE, LABEL, True))
        texts.append((HELP_DESC_X, yy, v, HELP_SIZE, HELP_TEXT, False))
    for x, y, txt, size, col, bold in texts:
        c.d.text((x * c.s, y * c.s), txt, font=_help_font(size * c.s, bold), fill=col + (255,),
                 anchor="lm")
    _check_help(behind, texts, hx1, hy1)
    return c.image().convert("RGB")


# The panel's help: at least 11 px, and at least 4.5:1 against the pixels
# behind every letter (WCAG's contrast of relative luminances).
HELP_LINES = [("L-click", "select, place"), ("Drag", "select a box"),
              ("R-click", "order, cancel"), ("M A G", "order mode"), ("E", "all in view"),
              ("1-5", "recall a group"), ("Arrows", "scroll the map"), ("P", "pause"),
              ("Esc", "menu")]
HELP_SIZE = 11
HELP_DESC_X = 54
HELP_PLATE = (6, 450, 133, 598)
HELP_PITCH = 16
HELP_BG = (10, 22, 17)
HELP_TEXT = (200, 214, 204)
MIN_CONTRAST = 4.5


def _help_font(px, bold):
    name = "DejaVuSansCondensed-Bold.ttf" if bold else "DejaVuSansCondensed.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), px)


def _luminance(rgb):
    def lin(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((_luminance(a), _luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def _check_help(behind, texts, right, bottom):
    for x, y, txt, size, col, bold in texts:
        assert size >= 11, (txt, size)
        f = _help_font(size, bold)
        x0, y0, x1, y1 = f.getbbox(txt, anchor="lm")
        box = (int(x + x0), int(y + y0), int(x + x1) + 1, int(y + y1) + 1)
        assert box[2] <= right and box[3] <= bottom, (txt, box)
        pixels = behind.crop(box).getdata()
        worst = min(contrast(col, p) for p in pixels)
        assert worst >= MIN_CONTRAST, (txt, worst)


# ----------------------------------------------------------------- selections

def _bracket(c, ox, oy, corner, col, arm=10, thick=2.2):
    """One corner bracket inside the 32x32 piece at (ox, oy)."""
    sx = 1 if corner[1] == "l" else -1
    sy = 1 if corner[0] == "t" else -1
    x = ox + (1.5 if sx > 0 else 30.5)
    y = oy + (1.5 if sy > 0 else 30.5)
    pts = [(x + sx * arm, y), (x, y), (x, y + sy * arm)]
    c.line(pts, (0, 0, 0, 200), thick + 1.6, joint=None)
    c.line(pts, col, thick, joint=None)


def selection(col, fill=None):
    c = Canvas(96, 96)
    for corner, (ox, oy) in (("tl", (0, 0)), ("tr", (64, 0)), ("bl", (0, 64)), ("br", (64, 64))):
        _bracket(c, ox, oy, corner, col)
    if fill:
        c.rect(33, 33, 63, 63, fill=fill)
    c.rect(33.5, 33.5, 62.5, 62.5, outline=col[:3] + (110,), width=1)
    for corner in ("tl", "tr", "bl", "br"):
        _bracket(c, 32, 32, corner, col, arm=8)
    return c.image()


def build_selections():
    save_png(selection((255, 236, 110, 255)), "selection2.png")
    save_png(selection((90, 240, 110, 255), fill=(90, 240, 110, 60)), "selection_build_free.png")
    save_png(selection((250, 70, 56, 255), fill=(250, 70, 56, 70)), "selection_build_used.png")


# ----------------------------------------------------------- big backgrounds

def circuit_backdrop(w, h, seed, dim=0.0):
    """A dark board with random right-angle traces, vias and a few parts."""
    c = Canvas(w, h, s=2)
    c.rect(0, 0, w, h, fill=BOARD_DARK)
    g = rng(seed)
    for _ in range(int(w * h / 4200)):
        x, y = g.randrange(0, w, 8), g.randrange(0, h, 8)
        pts = [(x, y)]
        horiz = g.random() < 0.5
        for _ in range(g.randrange(2, 5)):
            d = g.choice((-1, 1)) * g.randrange(3, 16) * 8
            if horiz:
                x += d
            else:
                y += d
            if g.random() < 0.4:  # 45 degree jog, as routers do
                j = g.choice((-1, 1)) * 16
                x, y = (x + 16, y + j) if horiz else (x + j, y + 16)
            pts.append((x, y))
            horiz = not horiz
        wdt = g.choice((2, 2, 3, 4))
        col = mix(BOARD, COPPER_LO, 0.35 + 0.2 * g.random())
        c.line(pts, col, wdt)
        for px, py in (pts[0], pts[-1]):
            c.ellipse(px, py, wdt + 2, fill=mix(BOARD, GOLD, 0.45))
            c.ellipse(px, py, max(1, wdt - 1) * 0.8, fill=VOID)
    for _ in range(int(w * h / 40000)):
        x, y = g.randrange(20, w - 80), g.randrange(20, h - 60)
        cw, ch = g.choice(((56, 40), (40, 40), (72, 28), (24, 12)))
        for i in range(0, cw - 4, 8):
            c.rect(x + i + 4, y - 4, x + i + 8, y + ch + 4, fill=mix(BOARD_DARK, (180, 186, 190), 0.4))
        c.rect(x, y, x + cw, y + ch, fill=(22, 24, 28))
        c.rect(x, y, x + cw, y + 3, fill=(44, 46, 52))
    img = c.image().convert("RGB")
    if dim:
        img = Image.blend(img, Image.new("RGB", img.size, (0, 0, 0)), dim)
    return img


def vignette(img, strength=0.6):
    w, h = img.size
    mask = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(mask)
    d.ellipse([-w * 0.25, -h * 0.3, w * 1.25, h * 1.3], fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(min(w, h) * 0.18))
    dark = Image.blend(img, Image.new("RGB", img.size, (0, 0, 0)), strength)
    return Image.composite(img, dark, mask)


def title_text(c, x, y, txt, size, col, glow_col):
    c.glow(lambda g: g.text(x, y, txt, size, glow_col, anchor="mm"), size * 0.12)
    c.text(x + 3, y + 4, txt, size, (0, 0, 0, 160), anchor="mm")
    c.text(x, y, txt, size, col, anchor="mm", stroke=size * 0.04, stroke_fill=shade(col, 0.4))


def logo():
    c = Canvas(800, 600, s=2)
    c.rect(0, 0, 800, 600, fill=(6, 10, 9))
    c.glow(lambda g: g.ellipse(400, 270, 150, fill=(40, 140, 90, 90)), 40)
    # The Q: a copper ring trace ending in a tail and a pad.
    c.glow(lambda g: g.ellipse(400, 250, 96, outline=(250, 170, 90, 160), width=20), 10)
    c.ellipse(400, 250, 96, outline=COPPER_LO, width=24)
    c.ellipse(400, 250, 94, outline=COPPER, width=18)
    c.ellipse(400, 250, 90, outline=COPPER_HI, width=4)
    c.line([(450, 300), (500, 350), (560, 350)], COPPER_LO, 26)
    c.line([(450, 300), (500, 350), (560, 350)], COPPER, 18)
    c.ellipse(566, 350, 24, fill=COPPER_LO)
    c.ellipse(566, 350, 20, fill=GOLD)
    c.ellipse(566, 350, 8, fill=(6, 10, 9))
    # Inner die with three pins per side.
    c.rect(355, 205, 445, 295, fill=(24, 26, 32))
    for i in range(3):
        p = 370 + i * 25
        c.rect(p, 192, p + 10, 205, fill=(200, 204, 210))
        c.rect(p, 295, p + 10, 308, fill=(200, 204, 210))
    c.text(400, 252, "Q", 60, (230, 240, 236), anchor="mm")
    c.text(400, 440, "QELD", 78, (236, 240, 232), anchor="mm")
    c.text(400, 500, "s t u d i o", 20, (150, 190, 168), bold=False, anchor="mm")
    return c.image().convert("RGB")


def menu_bg():
    img = vignette(circuit_backdrop(800, 600, 404, dim=0.2), 0.65)
    c = Canvas(800, 600, s=2)
    c.paste(img.convert("RGBA"), 0, 0)
    title_text(c, 400, 92, "TARVELIN", 96, COPPER_HI, (255, 150, 60, 200))
    c.text(400, 158, "electrons against the oxygen tide", 18, SILK, bold=False, anchor="mm")
    # Little mascots between the two buttons.
    e = sprites.electron_frame(2, size=96, scale=3.0)
    o = sprites.oxygen_frame(0, size=96, scale=3.0)
    c.paste(e, 120, 282)
    c.paste(o, 584, 282)
    c.text(400, 330, "gather  \u00b7  build  \u00b7  connect  \u00b7  survive", 16, (180, 210, 190),
           bold=False, anchor="mm")
    c.text(790, 588, "\u00a9 Qeld studio", 12, (120, 150, 130), bold=False, anchor="rb")
    return c.image().convert("RGB")


def menu_button(txt, accent, lit=False):
    """lit: the pointer is over it: a bright rim and a lighter plate."""
    c = Canvas(380, 100)
    c.rrect(0, 0, 380, 100, 16, fill=(4, 8, 6, 230))
    c.rrect(3, 3, 377, 97, 14, fill=(255, 236, 160) if lit else COPPER_LO)
    c.rrect(6, 6, 374, 94, 12, fill=(255, 200, 110) if lit else COPPER)
    c.rrect(10, 10, 370, 90, 9, fill=(34, 96, 66) if lit else (14, 40, 28))
    c.rrect(10, 10, 370, 48, 9, fill=(52, 130, 90) if lit else (22, 58, 40))
    c.rect(10, 40, 370, 50, fill=(52, 130, 90) if lit else (22, 58, 40))
    # Pins down both sides make the plate read as a chip.
    for i in range(4):
        y = 24 + i * 16
        c.rect(14, y, 24, y + 6, fill=GOLD)
        c.rect(356, y, 366, y + 6, fill=GOLD)
    c.ellipse(56, 50, 20, fill=accent)
    c.text(200, 52, txt, 48, (246, 240, 226), anchor="mm", stroke=2, stroke_fill=(8, 20, 14))
    return c


def menu_play(lit=False):
    c = menu_button("PLAY", (70, 170, 90), lit)
    c.poly([(49, 39), (49, 61), (67, 50)], fill=(240, 255, 240))
    return c.image()


def menu_exit(lit=False):
    c = menu_button("EXIT", (190, 60, 50), lit)
    c.line([(48, 42), (64, 58)], (255, 240, 236), 4)
    c.line([(48, 58), (64, 42)], (255, 240, 236), 4)
    return c.image()


STORY = [
    ("h1", "TARVELIN"),
    ("gap", 20),
    ("p", "Deep inside a forgotten circuit board the old microcontroller still hums."),
    ("p", "But a seal has cracked. Oxygen is seeping in, molecule by molecule,"),
    ("p", "and wherever it drifts, copper corrodes and circuits go dark."),
    ("gap", 14),
    ("p", "Only the electrons can save the board. You lead them."),
    ("gap", 50),
    ("h2", "HOW TO PLAY"),
    ("gap", 10),
    ("step", "1", "Gather copper",
     ["Select an electron, press G and right-click a copper mine.",
      "Each electron brings 5 copper every 2 seconds.",
      "You start with 10 copper and can hold up to 100."]),
    ("step", "2", "Lay tracks",
     ["Choose Track on the right (2 copper) and left-click free board.",
      "Right-click stops building."]),
    ("step", "3", "Power the MCU from one side",
     ["Build a power station (20). Put a track on the tile right above",
      "its top and lead that track to one side of the MCU."]),
    ("step", "4", "Ground it from the other side",
     ["Build a ground (10), put a track on the tile right above it,",
      "and lead that network to another side of the MCU."]),
    ("warn", "Keep the two networks apart! Tracks that join a power station",
     "and a ground short-circuit and burn out. Mines conduct too."),
    ("step", "5", "Build electrons",
     ["When the MCU shows both the ground and the power badge, select it",
      "and press Electron (10 copper). The new electron appears beside it."]),
    ("step", "6", "Destroy every oxygen",
     ["Select an electron, press A and right-click an oxygen molecule.",
      "One electron strike destroys an oxygen; an oxygen needs five seconds",
      "to destroy an electron. Oxygen also eats your buildings."]),
    ("gap", 40),
    ("h2", "CONTROLS"),
    ("gap", 6),
    ("keys", [("Left click", "select, place a building"),
              ("Left drag", "select the electrons in the box"),
              ("Shift + click", "add or take out one electron"),
              ("E", "select every electron in view"),
              ("Right click", "order the selection, cancel building"),
              ("M  /  A  /  G", "move, attack, gather mode"),
              ("Ctrl + 1 ... 5", "store the selection as a group"),
              ("1 ... 5", "select that group again"),
              ("Arrow keys", "scroll the map"),
              ("P  /  Pause", "pause and resume"),
              ("F11  /  Alt + Enter", "full screen and back"),
              ("Esc", "back to the menu"),
              ("Alt + F4", "quit")]),
    ("gap", 60),
    ("p2", "Good luck, engineer."),
    ("gap", 16),
    ("small", "press any key to begin"),
]


def game_intro_text():
    W = 800
    ops = []
    y = 60
    for item in STORY:
        kind = item[0]
        if kind == "gap":
            y += item[1]
        elif kind == "h1":
            ops.append(("h1", y + 50, item[1]))
            y += 110
        elif kind == "h2":
            ops.append(("h2", y + 22, item[1]))
            y += 50
        elif kind in ("p", "p2"):
            ops.append((kind, y + 14, item[1]))
            y += 34
        elif kind == "small":
            ops.append((kind, y + 10, item[1]))
            y += 30
        elif kind == "step":
            ops.append(("step", y, item))
            y += 40 + 26 * len(item[3]) + 18
        elif kind == "warn":
            ops.append(("warn", y, item))
            y += 92
        elif kind == "keys":
            ops.append(("keys", y, item[1]))
            y += 34 * len(item[1]) + 10
    H = y + 60
    c = Canvas(W, H, s=2)
    c.rect(0, 0, W, H, fill=(0, 0, 0))
    # The picture rises from the bottom of the window, so its first rows are
    # what the player sees first: the way out goes there, and again at the end.
    c.text(W / 2, 17, "press any key to start playing, or read on", 16, (186, 204, 194),
           bold=False, anchor="mm")
    for kind, yy, v in ops:
        if kind == "h1":
            title_text(c, W / 2, yy, v, 72, COPPER_HI, (255, 150, 60, 170))
        elif kind == "h2":
            c.text(W / 2, yy, v, 28, CU, anchor="mm")
            c.rect(W / 2 - 200, yy + 22, W / 2 + 200, yy + 24, fill=COPPER_LO)
        elif kind == "p":
            c.text(W / 2, yy, v, 19, (226, 232, 224), bold=False, anchor="mm")
        elif kind == "p2":
            c.text(W / 2, yy, v, 24, (236, 240, 232), anchor="mm")
        elif kind == "small":
            c.text(W / 2, yy, v, 16, (186, 204, 194), bold=False, anchor="mm")
        elif kind == "step":
            _, num, title, lines = v
            c.ellipse(112, yy + 16, 17, fill=COPPER_LO)
            c.ellipse(112, yy + 16, 15, fill=(26, 60, 42))
            c.text(112, yy + 17, num, 18, COPPER_HI, anchor="mm")
            c.text(146, yy + 16, title, 22, (250, 244, 228), anchor="lm")
            for i, line in enumerate(lines):
                c.text(146, yy + 48 + i * 26, line, 17, (196, 210, 200), bold=False, anchor="lm")
        elif kind == "warn":
            _, l1, l2 = v
            c.rrect(80, yy, 720, yy + 74, 10, fill=(60, 14, 10), outline=(230, 80, 50), width=2)
            c.text(108, yy + 37, "!", 34, (255, 210, 80), anchor="mm")
            c.text(132, yy + 24, l1, 16, (255, 226, 210), anchor="lm")
            c.text(132, yy + 50, l2, 16, (255, 226, 210), anchor="lm")
        elif kind == "keys":
            for i, (k, d) in enumerate(v):
                ky = yy + i * 34 + 16
                tw = font(16, True).getlength(k)
                c.rrect(330 - tw - 22, ky - 13, 330, ky + 13, 5, fill=(34, 52, 44),
                        outline=(90, 120, 104), width=1)
                c.text(330 - 11, ky, k, 16, (240, 244, 236), anchor="rm")
                c.text(348, ky, d, 17, (196, 210, 200), bold=False, anchor="lm")
    return c.image().convert("RGB")


def game_over(win):
    if win:
        img = vignette(circuit_backdrop(800, 600, 808, dim=0.1), 0.5)
    else:
        base = circuit_backdrop(800, 600, 909, dim=0.35)
        # A burnt, reddish board for defeat.
        r, g, b = base.split()
        base = Image.merge("RGB", (r.point(lambda v: min(255, int(v * 1.3 + 12))),
                                   g.point(lambda v: int(v * 0.45)), b.point(lambda v: int(v * 0.4))))
        img = vignette(base, 0.7)
    c = Canvas(800, 600, s=2)
    c.paste(img.convert("RGBA"), 0, 0)
    c.rrect(110, 150, 690, 450, 24, fill=(0, 0, 0, 150))
    if win:
        c.glow(lambda g: g.ellipse(400, 235, 70, fill=(80, 200, 255, 120)), 24)
        c.paste(sprites.electron_frame(2, size=128, scale=4.0), 336, 171)
        title_text(c, 400, 350, "BOARD SAVED", 64, (150, 230, 255), (60, 160, 255, 200))
        c.text(400, 410, "Every oxygen molecule is gone. The circuit lives.", 19, SILK,
               bold=False, anchor="mm")
    else:
        c.paste(sprites.oxygen_frame(0, size=128, scale=4.0), 336, 171)
        title_text(c, 400, 350, "BOARD LOST", 64, (255, 120, 100), (255, 40, 20, 200))
        c.text(400, 410, "The last electron is gone and rust spreads over the copper.", 19,
               SILK, bold=False, anchor="mm")
    c.text(400, 560, "press any key", 16, (170, 190, 180), bold=False, anchor="mm")
    return c.image().convert("RGB")


def desktop_icon(size):
    s = size / 128.0
    c = Canvas(size, size)
    c.rrect(4 * s, 4 * s, 124 * s, 124 * s, 22 * s, fill=(10, 30, 20))
    c.rrect(8 * s, 8 * s, 120 * s, 120 * s, 19 * s, fill=BOARD)
    c.line([(8 * s, 40 * s), (40 * s, 40 * s), (64 * s, 64 * s)], COPPER, 9 * s)
    c.line([(120 * s, 90 * s), (88 * s, 90 * s), (64 * s, 64 * s)], COPPER, 9 * s)
    c.ellipse(64 * s, 64 * s, 34 * s, fill=(10, 40, 110))
    e = sprites.electron_frame(2, size=size, scale=3.1 * s)
    c.paste(e, 0, 0)
    return c.image()


def desktop_icon_svg():
    """The desktop icon as a drawing, for any size: the shapes of desktop_icon
    on its 128 grid, with the electron of its frame 2."""
    def rgb(c, a=None):
        return "#%02x%02x%02x" % c[:3] + ("" if a is None else '" fill-opacity="%.3f' % (a / 255))

    k = 3.1  # the electron's scale on the 128 grid
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">',
        '<title>Tarvelin</title>',
        '<defs><filter id="glow" x="-50%%" y="-50%%" width="200%%" height="200%%">'
        '<feGaussianBlur stdDeviation="%.2f"/></filter></defs>' % (2.5 * k),
        '<rect x="4" y="4" width="120" height="120" rx="22" fill="%s"/>' % rgb((10, 30, 20)),
        '<rect x="8" y="8" width="112" height="112" rx="19" fill="%s"/>' % rgb(BOARD),
    ]
    for pts in ("8,40 40,40 64,64", "120,90 88,90 64,64"):
        parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="9" '
                     'stroke-linejoin="round"/>' % (pts, rgb(COPPER)))
    parts.append('<circle cx="64" cy="64" r="34" fill="%s"/>' % rgb((10, 40, 110)))
    parts.append('<circle cx="64" cy="64" r="%.2f" fill="%s" filter="url(#glow)"/>'
                 % (11 * k, rgb(sprites.ELECTRON, 200)))
    parts.append('<circle cx="64" cy="64" r="%.2f" fill="%s"/>' % (8.6 * k, rgb((14, 40, 110))))
    for i in range(6):
        t = i / 5
        parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>'
                     % (64 - 2.2 * t * k, 64 - 2.2 * t * k, (7.8 - 5.6 * t) * k,
                        rgb(mix((40, 110, 240), (200, 236, 255), t))))
    parts.append('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" fill="#ffffff"/>'
                 % (64 - 4 * k, 64 - 0.9 * k, 8 * k, 1.8 * k))
    a = math.pi + math.pi / 4
    ox, oy = 64 + 11.5 * k * math.cos(a), 64 + 11.5 * k * 0.55 * math.sin(a)
    parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>' % (ox, oy, 2.2 * k, rgb((150, 210, 255), 160)))
    parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"/>' % (ox, oy, 1.2 * k, rgb((240, 250, 255))))
    parts.append('</svg>')
    return "\n".join(parts) + "\n"


def build():
    save_png(hud(), "hud.png")
    build_selections()
    save_png(logo(), "qeld_small.png")
    save_png(menu_bg(), "menu_bg.png")
    save_png(menu_play(), "menu_play.png")
    save_png(menu_exit(), "menu_exit.png")
    save_png(menu_play(True), "menu_play_lit.png")
    save_png(menu_exit(True), "menu_exit_lit.png")
    save_png(game_intro_text(), "gameintro_text.png")
    save_png(game_over(True), "gameover_win.png")
    save_png(game_over(False), "gameover_lose.png")
    # The window's own icon, which the game sets before it opens the window.
    save_png(desktop_icon(128), "tarvelin.png")
    for n in (48, 128, 256):
        save_png(desktop_icon(n), "tarvelin.png",
                 dest=os.path.join(ROOT, "dist", "icons", "%dx%d" % (n, n)))
    svg = os.path.join(ROOT, "dist", "icons", "scalable", "tarvelin.svg")
    os.makedirs(os.path.dirname(svg), exist_ok=True)
    with open(svg, "w") as f:
        f.write(desktop_icon_svg())
