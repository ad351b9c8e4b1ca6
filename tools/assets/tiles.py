"""Terrain sheet: tiles.png, 8 tiles per row.

Tile numbers (the level file's terrain values):

   0  open board (walkable)
   1  large plated via with silkscreen box
   2  via cluster on a copper pad
   3  resistor, horizontal
   4  resistor, vertical
   5  electrolytic capacitor (top view)
   6  two SMD ceramic capacitors
   7  SOT-23 transistor
   8  2x2 chip, top-left      9  top-right
  10  2x2 chip, bottom-left  11  bottom-right
  12  board edge, top        13  bottom
  14  board edge, left       15  right
  16  board corner, top-left 17  top-right
  18  board corner, bottom-left 19 bottom-right
  20  crystal oscillator
  21  amber LED
  22  mounting hole
  23  power inductor
  24  SOIC chip 2x1, left    25  right
  26  pin header
  27  green LED
  28  2x2 QFP chip, top-left 29  top-right
  30  2x2 QFP chip, bottom-left 31 bottom-right
"""

import math

from PIL import Image, ImageDraw

from .common import (BOARD, BOARD_DARK, BOARD_LIGHT, CHIP, CHIP_HI, COPPER, COPPER_HI,
                     COPPER_LO, GOLD, GOLD_LO, SILK, TIN, TIN_LO, VOID, Canvas, mix, rng,
                     save_png, shade)

T = 32
OPEN = 0
BLOCKED_1x1 = [1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 26, 27]
CHIP_2x2 = (8, 9, 10, 11)
QFP_2x2 = (28, 29, 30, 31)
SOIC_2x1 = (24, 25)
EDGE = {"top": 12, "bottom": 13, "left": 14, "right": 15,
        "tl": 16, "tr": 17, "bl": 18, "br": 19}

SILK_DIM = mix(SILK, BOARD, 0.35)


def board(w=T, h=T, seed=1):
    """Plain solder-mask board with a faint glass-weave texture."""
    img = Image.new("RGBA", (w, h), BOARD + (255,))
    px = img.load()
    r = rng(seed)
    for y in range(h):
        for x in range(w):
            weave = 2 if ((x // 4 + y // 4) % 2 == 0) else 0
            n = r.randint(-2, 2) + weave
            c = tuple(max(0, min(255, v + n)) for v in BOARD)
            px[x, y] = c + (255,)
    return img


def open_tile():
    img = board(seed=7)
    px = img.load()
    # A faint dot at each tile corner marks the build grid without noise.
    px[0, 0] = BOARD_LIGHT + (255,)
    return img


def on_board(draw, w=T, h=T, seed=3):
    c = Canvas(w, h)
    c.paste(board(w, h, seed), 0, 0)
    draw(c)
    return c.image()


def courtyard(c, x0, y0, x1, y1):
    """Silkscreen outline that frames a component's footprint."""
    c.rect(x0, y0, x1, y1, outline=SILK_DIM, width=1)


def pad(c, x0, y0, x1, y1, col=TIN):
    c.rect(x0, y0, x1, y1, fill=shade(col, 0.75))
    c.rect(x0 + 0.5, y0 + 0.5, x1 - 0.5, y1 - 0.5, fill=col)


def via(c, cx, cy, r_out, r_hole):
    c.ellipse(cx, cy, r_out + 0.8, fill=COPPER_LO)
    c.ellipse(cx, cy, r_out, fill=GOLD)
    c.ellipse(cx - r_out * 0.25, cy - r_out * 0.25, r_out * 0.55, fill=shade(GOLD, 1.15))
    c.ellipse(cx, cy, r_hole, fill=VOID)


def t_via(c):
    courtyard(c, 2, 2, 30, 30)
    c.ellipse(16, 16, 12.5, fill=shade(BOARD_DARK, 0.9))
    via(c, 16, 16, 10, 4.5)


def t_via_cluster(c):
    c.rrect(3, 3, 29, 29, 3, fill=COPPER_LO)
    c.rrect(4, 4, 28, 28, 3, fill=COPPER)
    c.rect(6, 6, 26, 9, fill=COPPER_HI)
    for cx in (10, 22):
        for cy in (10, 22):
            via(c, cx, cy, 4.2, 1.8)


def resistor(c, horizontal, body, bands):
    def P(x, y):
        return (x, y) if horizontal else (y, x)
    courtyard(c, 1, 1, 31, 31)
    # Leads to two pads.
    a, b = P(2, 12), P(8, 20)
    pad(c, min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1]))
    a, b = P(24, 12), P(30, 20)
    pad(c, min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1]))
    c.line([P(5, 16), P(27, 16)], TIN_LO, 2.4)
    # Body: a rounded capsule.
    x0, y0 = P(7, 8)
    x1, y1 = P(25, 24)
    c.rrect(min(x0, x1) - 0.6, min(y0, y1) - 0.6, max(x0, x1) + 0.6, max(y0, y1) + 0.6, 5.5,
            fill=shade(body, 0.55))
    c.rrect(min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1), 5, fill=body)
    for i, col in enumerate(bands):
        bx = 10.5 + i * 3.6 + (3 if i == len(bands) - 1 else 0)
        q0, q1 = P(bx, 8.2), P(bx + 2, 23.8)
        c.rect(min(q0[0], q1[0]), min(q0[1], q1[1]), max(q0[0], q1[0]), max(q0[1], q1[1]), fill=col)
    h0, h1 = P(9, 11), P(23, 13)
    c.rect(min(h0[0], h1[0]), min(h0[1], h1[1]), max(h0[0], h1[0]), max(h0[1], h1[1]),
           fill=(255, 255, 255, 60))


def t_res_h(c):
    resistor(c, True, (214, 190, 140), [(140, 70, 30), (20, 20, 20), (220, 40, 30), GOLD])


def t_res_v(c):
    resistor(c, False, (120, 170, 210), [(230, 140, 30), (130, 60, 160), (150, 90, 40), GOLD])


def t_electrolytic(c):
    courtyard(c, 1, 1, 31, 31)
    c.ellipse(16, 16, 13.5, fill=(16, 20, 30))
    c.ellipse(16, 16, 12.5, fill=(34, 52, 110))
    # Minus stripe on one side.
    c.d.pieslice([(16 - 12.5) * 4, (16 - 12.5) * 4, (16 + 12.5) * 4 - 1, (16 + 12.5) * 4 - 1],
                 200, 250, fill=(170, 184, 210, 255))
    c.ellipse(16, 16, 8.5, fill=(196, 200, 210))
    c.ellipse(16, 16, 7.5, fill=(222, 226, 232))
    c.line([(11, 11), (21, 21)], (150, 156, 166), 1.2)
    c.line([(11, 21), (21, 11)], (150, 156, 166), 1.2)
    c.text(5, 7, "+", 6, SILK)


def t_ceramic(c):
    courtyard(c, 3, 2, 29, 30)
    for y0 in (5, 18):
        c.rect(6, y0, 26, y0 + 9, fill=(70, 56, 40))
        c.rect(6, y0, 11, y0 + 9, fill=TIN)
        c.rect(21, y0, 26, y0 + 9, fill=TIN)
        c.rect(11, y0, 21, y0 + 9, fill=(196, 160, 110))
        c.rect(11, y0, 21, y0 + 2, fill=(222, 192, 146))


def t_sot(c):
    courtyard(c, 4, 3, 28, 29)
    pad(c, 7, 5, 12, 11)
    pad(c, 20, 5, 25, 11)
    pad(c, 13.5, 21, 18.5, 27)
    c.rect(9, 8, 11, 12, fill=TIN_LO)
    c.rect(21, 8, 23, 12, fill=TIN_LO)
    c.rect(15, 20, 17, 24, fill=TIN_LO)
    c.rrect(6, 11, 26, 21, 1.5, fill=CHIP)
    c.rect(7, 12, 25, 14, fill=CHIP_HI)
    c.text(16, 17.5, "Q3", 6, (150, 150, 156))


def chip_2x2():
    c = Canvas(64, 64)
    c.paste(board(64, 64, 11), 0, 0)
    courtyard(c, 2, 2, 62, 62)
    # Pins on the left and right sides.
    for i in range(7):
        y = 11 + i * 6.5
        for x0, x1 in ((4, 12), (52, 60)):
            c.rect(x0, y, x1, y + 3.5, fill=TIN_LO)
            c.rect(x0, y, x1, y + 2, fill=TIN)
    c.rrect(10, 6, 54, 58, 2, fill=(12, 12, 15))
    c.rrect(11, 7, 53, 57, 2, fill=CHIP)
    c.rect(12, 8, 52, 12, fill=CHIP_HI)
    c.ellipse(17, 17, 2.6, fill=(58, 60, 66))
    c.text(32, 31, "74HC", 9, (150, 152, 160))
    c.text(32, 42, "595", 9, (150, 152, 160))
    c.text(7, 7, "U2", 5, SILK)
    return c.image()


def qfp_2x2():
    c = Canvas(64, 64)
    c.paste(board(64, 64, 13), 0, 0)
    courtyard(c, 1, 1, 63, 63)
    for i in range(9):
        p = 13 + i * 4.5
        c.rect(p, 4, p + 2, 13, fill=TIN)
        c.rect(p, 51, p + 2, 60, fill=TIN)
        c.rect(4, p, 13, p + 2, fill=TIN)
        c.rect(51, p, 60, p + 2, fill=TIN)
    c.rect(11, 11, 53, 53, fill=(14, 14, 17))
    c.rect(12, 12, 52, 52, fill=(44, 46, 52))
    c.rect(12, 12, 52, 15, fill=(66, 68, 76))
    c.ellipse(18, 18, 2.4, fill=(28, 28, 32))
    c.text(32, 29, "DSP", 10, (170, 172, 180))
    c.text(32, 40, "Q-48", 7, (130, 132, 140))
    return c.image()


def soic_2x1():
    c = Canvas(64, 32)
    c.paste(board(64, 32, 17), 0, 0)
    courtyard(c, 2, 1, 62, 31)
    for i in range(8):
        x = 9 + i * 6.4
        c.rect(x, 3, x + 3.5, 9, fill=TIN)
        c.rect(x, 23, x + 3.5, 29, fill=TIN)
    c.rrect(6, 8, 58, 24, 1.5, fill=CHIP)
    c.rect(7, 9, 57, 11, fill=CHIP_HI)
    c.ellipse(10.5, 19.5, 1.8, fill=(60, 62, 68))
    c.text(34, 17, "EEPROM", 7, (150, 152, 160))
    return c.image()


def t_crystal(c):
    courtyard(c, 1, 6, 31, 26)
    pad(c, 3, 13, 7, 19)
    pad(c, 25, 13, 29, 19)
    c.rrect(4, 8, 28, 24, 8, fill=TIN_LO)
    c.rrect(5, 9, 27, 23, 7, fill=(206, 212, 220))
    c.rrect(7, 10, 25, 14, 2, fill=(238, 242, 246))
    c.text(16, 18.5, "16M", 6, (90, 96, 106))


def led(c, col):
    courtyard(c, 3, 3, 29, 29)
    c.line([(5, 27), (27, 27)], SILK_DIM, 1)
    c.ellipse(16, 15, 11, fill=shade(col, 0.45))
    c.ellipse(16, 15, 10, fill=col)
    c.ellipse(16, 15, 6.5, fill=shade(col, 1.25))
    c.ellipse(12.5, 11.5, 3, fill=(255, 255, 255, 190))


def t_led_amber(c):
    # Amber, not red: red on the board belongs to the oxygens.
    led(c, (236, 168, 24))


def t_led_green(c):
    led(c, (60, 200, 70))


def t_mount(c):
    c.ellipse(16, 16, 15, fill=COPPER_LO)
    c.ellipse(16, 16, 14, fill=GOLD)
    c.ellipse(16, 16, 9.5, fill=GOLD_LO)
    c.ellipse(16, 16, 8.5, fill=(30, 30, 34))
    c.ellipse(16, 16, 6.5, fill=(150, 154, 160))
    c.line([(12, 12), (20, 20)], (70, 74, 80), 2)
    for k in range(8):
        a = k * math.pi / 4
        c.ellipse(16 + 11.7 * math.cos(a), 16 + 11.7 * math.sin(a), 1.1, fill=VOID)


def t_inductor(c):
    courtyard(c, 2, 2, 30, 30)
    c.rect(4, 4, 28, 28, fill=(40, 42, 46))
    c.rect(5, 5, 27, 27, fill=(78, 80, 86))
    c.ellipse(16, 16, 9.5, fill=COPPER_LO)
    c.ellipse(16, 16, 8.5, fill=COPPER)
    for r in (7, 5):
        c.ellipse(16, 16, r, outline=COPPER_HI, width=0.8)
    c.ellipse(16, 16, 3, fill=(40, 42, 46))
    c.text(16, 29.5, "L1", 4, SILK)


def t_header(c):
    c.rect(3, 3, 29, 29, fill=(18, 18, 20))
    c.rect(4, 4, 28, 28, fill=(36, 36, 40))
    for cx in (10, 22):
        for cy in (10, 22):
            c.rect(cx - 3.5, cy - 3.5, cx + 3.5, cy + 3.5, fill=GOLD_LO)
            c.rect(cx - 2.5, cy - 2.5, cx + 2.5, cy + 2.5, fill=GOLD)
            c.rect(cx - 2.5, cy - 2.5, cx + 0.5, cy - 0.5, fill=shade(GOLD, 1.2))
    c.rect(3, 3, 6, 6, fill=SILK)


def edge_board():
    """A 3x3 patch of board whose routed outline runs around it, cut into
    the eight edge tiles and a middle that is not used."""
    c = Canvas(96, 96)
    c.rect(0, 0, 96, 96, fill=VOID)
    r = rng(5)
    for _ in range(220):  # bench mat speckle beyond the board
        x, y = r.uniform(0, 96), r.uniform(0, 96)
        c.ellipse(x, y, 0.5, fill=(24, 30, 28))
    c.rrect(14, 14, 82, 82, 10, fill=shade(BOARD_DARK, 0.8))
    brd = board(96, 96, 19)
    mask = Canvas(96, 96)
    mask.rrect(15, 15, 81, 81, 9, fill=(255, 255, 255))
    c.im.paste(brd.resize((384, 384), Image.NEAREST), (0, 0), mask.im.split()[3])
    c.d = ImageDraw.Draw(c.im, "RGBA")
    # Lit rim along the cut, then the silkscreen keep-out line inside it.
    c.rrect(15, 15, 81, 81, 9, outline=BOARD_LIGHT, width=1.2)
    c.rrect(22, 22, 74, 74, 4, outline=SILK_DIM, width=1)
    # One plated notch per edge tile, so long edges do not look like ladders.
    c.rect(46, 16.5, 50, 19.5, fill=GOLD)
    c.rect(46, 76.5, 50, 79.5, fill=GOLD)
    c.rect(16.5, 46, 19.5, 50, fill=GOLD)
    c.rect(76.5, 46, 79.5, 50, fill=GOLD)
    return c.image()


def build_sheet():
    tiles = [None] * 32
    tiles[0] = open_tile()
    simple = {1: t_via, 2: t_via_cluster, 3: t_res_h, 4: t_res_v, 5: t_electrolytic,
              6: t_ceramic, 7: t_sot, 20: t_crystal, 21: t_led_amber, 22: t_mount,
              23: t_inductor, 26: t_header, 27: t_led_green}
    for i, fn in simple.items():
        tiles[i] = on_board(fn, seed=100 + i)
    for pic, ids in ((chip_2x2(), CHIP_2x2), (qfp_2x2(), QFP_2x2)):
        for k, i in enumerate(ids):
            x, y = (k % 2) * T, (k // 2) * T
            tiles[i] = pic.crop((x, y, x + T, y + T))
    so = soic_2x1()
    tiles[24], tiles[25] = so.crop((0, 0, T, T)), so.crop((T, 0, 2 * T, T))
    e = edge_board()
    # Middle pieces of each side are at 32..64 in the patch.
    pick = {"tl": (0, 0), "top": (1, 0), "tr": (2, 0), "left": (0, 1), "right": (2, 1),
            "bl": (0, 2), "bottom": (1, 2), "br": (2, 2)}
    for name, (cx, cy) in pick.items():
        tiles[EDGE[name]] = e.crop((cx * T, cy * T, cx * T + T, cy * T + T))
    sheet = Image.new("RGBA", (8 * T, 4 * T), (0, 0, 0, 255))
    for i, t in enumerate(tiles):
        sheet.paste(t.convert("RGBA"), ((i % 8) * T, (i // 8) * T))
    # Terrain is opaque: drop any alpha left by the supersampling.
    sheet = sheet.convert("RGB")
    save_png(sheet, "tiles.png")
    return sheet


def build_markers():
    # used.png / free.png are loaded with the level; they are simple tile marks.
    for name, col in (("free.png", (80, 230, 110)), ("used.png", (240, 70, 60))):
        c = Canvas(T, T)
        c.rect(1, 1, 31, 31, fill=col + (70,), outline=col + (230,), width=2)
        save_png(c.image(), name)


def build():
    build_sheet()
    build_markers()
