"""Map sprites: tracks, buildings, units, overlays, effects, HUD button and icons."""

import math
import os
import re

from .common import (BOARD_DARK, CHIP, COPPER, COPPER_HI, COPPER_LO, ELECTRON, GOLD, GOLD_LO,
                     OXYGEN, ROOT, SILK, TIN, TIN_LO, Canvas, mix, rng, save_png, save_sprite, shade)


def _track_links():
    """The link bits as the game names them: frame k of a track sheet draws mask k."""
    with open(os.path.join(ROOT, "src", "objects", "Track.h")) as f:
        text = f.read()
    return tuple(int(re.search(r"LINK_%s = (\d+)" % side, text).group(1))
                 for side in ("LEFT", "RIGHT", "UP", "DOWN"))


LEFT, RIGHT, UP, DOWN = _track_links()
HALF = 5  # half width of a trace: 10 px, from x 11 to 21, same on every edge


# --------------------------------------------------------------------- tracks

def _trace_shape(c, mask, grow, col, pad_r, dx=0, dy=0):
    """Fills the trace outline, grown by `grow` px, for one neighbour mask."""
    lo, hi = 16 - HALF - grow, 16 + HALF + grow
    if mask & LEFT:
        c.rect(0, lo + dy, 16 + dx, hi + dy, fill=col)
    if mask & RIGHT:
        c.rect(16 + dx, lo + dy, 32, hi + dy, fill=col)
    if mask & UP:
        c.rect(lo + dx, 0, hi + dx, 16 + dy, fill=col)
    if mask & DOWN:
        c.rect(lo + dx, 16 + dy, hi + dx, 32, fill=col)
    if pad_r:
        c.ellipse(16 + dx, 16 + dy, pad_r + grow, fill=col)


def _pad_radius(mask):
    if mask in (LEFT | RIGHT, UP | DOWN):
        return 0  # straight runs need no joint
    if mask == 0:
        return 9.5
    if mask in (LEFT, RIGHT, UP, DOWN):
        return 7.5
    return HALF + 0.6  # rounds the inside of bends and junctions


def track_frame(mask, dead=False):
    c = Canvas(32, 32)
    r = _pad_radius(mask)
    if not dead:
        _trace_shape(c, mask, 1.5, (0, 0, 0, 70), r)
        _trace_shape(c, mask, 0, COPPER_LO, r)
        _trace_shape(c, mask, -1, COPPER, max(0, r - 1) if r else 0)
        # Highlight stripe along each run, a little above/left of centre.
        for bit, box in ((LEFT, (0, 13, 16, 15)), (RIGHT, (16, 13, 32, 15)),
                         (UP, (13, 0, 15, 16)), (DOWN, (13, 16, 15, 32))):
            if mask & bit:
                c.rect(*box, fill=COPPER_HI + (200,))
        if r and (mask == 0 or mask in (LEFT, RIGHT, UP, DOWN)):
            c.ellipse(16, 16, max(2, r - 3), fill=COPPER_HI + (170,))
        if mask == 0 or mask in (LEFT, RIGHT, UP, DOWN):
            c.ellipse(16, 16, 3.2 if mask == 0 else 2.4, fill=(20, 26, 22))
            c.ellipse(16, 16, 4.4 if mask == 0 else 3.4, outline=COPPER_LO, width=0.8)
    else:
        _trace_shape(c, mask, 1.5, (0, 0, 0, 80), r)
        _trace_shape(c, mask, 0, (22, 16, 12), r)
        _trace_shape(c, mask, -1, (58, 40, 28), max(0, r - 1) if r else 0)
        g = rng(1000 + mask)
        # Char: blistered dark patches, grey ash and a few glowing cinders,
        # kept inside the trace so edges still meet their neighbours.
        lo, hi = 16 - HALF + 1, 16 + HALF - 1
        spots = []
        for bit, (x0, x1, y0, y1) in ((LEFT, (0, 16, lo, hi)), (RIGHT, (16, 32, lo, hi)),
                                      (UP, (lo, hi, 0, 16)), (DOWN, (lo, hi, 16, 32))):
            if mask & bit:
                spots.append((x0, x1, y0, y1))
        if r or not spots:
            spots.append((16 - r + 2, 16 + r - 2, 16 - r + 2, 16 + r - 2) if r else (12, 20, 12, 20))
        for x0, x1, y0, y1 in spots:
            for _ in range(9):
                x, y = g.uniform(x0 + 1, x1 - 1), g.uniform(y0 + 1, y1 - 1)
                c.ellipse(x, y, g.uniform(0.8, 2.0), fill=(14, 10, 8))
            for _ in range(5):
                x, y = g.uniform(x0 + 1, x1 - 1), g.uniform(y0 + 1, y1 - 1)
                c.ellipse(x, y, 0.7, fill=(120, 116, 108))
            x, y = g.uniform(x0 + 1, x1 - 1), g.uniform(y0 + 1, y1 - 1)
            c.ellipse(x, y, 0.6, fill=(230, 110, 40))
        if mask == 0 or mask in (LEFT, RIGHT, UP, DOWN):
            c.ellipse(16, 16, 3, fill=(8, 8, 8))
    return c.image()


def build_tracks():
    save_sprite("track2", [track_frame(m) for m in range(16)], 0, False, columns=4)
    save_sprite("track2_dead", [track_frame(m, True) for m in range(16)], 0, False, columns=4)


# ------------------------------------------------------------------ buildings

def _stub_top(c, y1):
    """Copper lead from the top edge, as wide as a track, so a track above joins it."""
    c.rect(16 - HALF, 0, 16 + HALF, y1, fill=COPPER_LO)
    c.rect(16 - HALF + 1, 0, 16 + HALF - 1, y1, fill=COPPER)
    c.rect(13, 0, 15, y1, fill=COPPER_HI + (200,))


def earth_symbol(c, cx, top, scale, col, outline=None, stem=True):
    bars = [(11, 0), (7, 5), (3, 10)]
    if stem:
        c.rect(cx - 1.5 * scale, top - 6 * scale, cx + 1.5 * scale, top + 1, fill=col)
    for half, off in bars:
        y = top + off * scale
        if outline:
            c.rect(cx - half * scale - 1, y - 1, cx + half * scale + 1, y + 2.6 * scale + 1, fill=outline)
        c.rect(cx - half * scale, y, cx + half * scale, y + 2.6 * scale, fill=col)


def ground_sprite():
    c = Canvas(32, 32)
    c.rrect(1, 6, 31, 32, 4, fill=(0, 0, 0, 100))
    c.rrect(2, 6, 30, 31, 4, fill=(58, 72, 64), outline=(14, 20, 16), width=1)
    c.rrect(3, 7, 29, 30, 3, fill=(34, 44, 38))
    _stub_top(c, 11)
    c.rect(13.5, 10, 18.5, 13, fill=GOLD)
    for half, y in ((12, 13), (8, 19), (4, 25)):
        c.rect(16 - half - 1, y - 1, 16 + half + 1, y + 4, fill=(10, 14, 12))
        c.rect(16 - half, y, 16 + half, y + 3, fill=GOLD)
        c.rect(16 - half, y, 16 + half, y + 1, fill=(255, 230, 150))
    return c.image()


def power_sprite():
    c = Canvas(32, 64)
    c.rrect(3, 11, 31, 63, 6, fill=(0, 0, 0, 90))
    _stub_top(c, 8)
    c.rrect(10, 5, 22, 12, 2, fill=TIN_LO)
    c.rrect(11, 5, 21, 11, 2, fill=TIN)
    # Cell body: red positive half, dark negative half, a metal seam.
    c.rrect(4, 10, 28, 61, 6, fill=(16, 16, 18))
    c.rrect(5, 11, 27, 60, 5, fill=(44, 44, 50))
    c.rrect(5, 11, 27, 36, 5, fill=(214, 62, 36))
    c.rect(5, 30, 27, 36, fill=(214, 62, 36))
    c.rect(5, 35, 27, 37, fill=TIN)
    c.rect(8, 12, 11, 59, fill=(255, 255, 255, 55))
    c.text(16, 22.5, "+", 16, (255, 246, 230), stroke=0.8, stroke_fill=(120, 30, 16))
    c.text(16, 47.5, "\u2212", 16, (200, 202, 210), stroke=0.6, stroke_fill=(10, 10, 12))
    c.text(16, 56.5, "20V", 5, (150, 150, 160))
    return c.image()


def mine_sprite():
    c = Canvas(64, 64)
    g = rng(42)
    c.ellipse(32, 44, 29, 17, fill=(0, 0, 0, 90))
    # Rock mound built from overlapping chunks.
    rock = [(6, 50), (9, 34), (18, 20), (30, 12), (44, 15), (55, 26), (60, 42), (56, 54),
            (40, 59), (20, 58)]
    c.poly(rock, fill=(54, 46, 40), outline=(24, 20, 18), width=1.2)
    chunks = [((14, 46), 10), ((30, 32), 13), ((46, 42), 11), ((26, 50), 9), ((44, 24), 8),
              ((20, 30), 7)]
    for (x, y), rr in chunks:
        pts = []
        n = 7
        for k in range(n):
            a = k * 2 * math.pi / n + g.uniform(-0.2, 0.2)
            d = rr * g.uniform(0.75, 1.0)
            pts.append((x + d * math.cos(a), y + d * 0.8 * math.sin(a)))
        base = mix((92, 80, 70), (120, 104, 88), g.random())
        c.poly(pts, fill=base, outline=(34, 28, 24), width=0.8)
        c.poly([(px, py) for px, py in pts[4:7]] + [(x, y - rr * 0.2)], fill=shade(base, 1.18))
    # Veins and nuggets of native copper, and green patina.
    for _ in range(3):
        x, y = g.uniform(16, 48), g.uniform(26, 50)
        pts = [(x, y)]
        for _ in range(3):
            x, y = x + g.uniform(-7, 7), y + g.uniform(-5, 5)
            pts.append((x, y))
        c.line(pts, COPPER_LO, 2.2)
        c.line(pts, COPPER, 1.2)
    nuggets = [(22, 38, 4.5), (36, 27, 5), (44, 46, 4), (16, 50, 3), (30, 48, 3.5), (50, 34, 3),
               (27, 19, 2.6)]
    for x, y, rr in nuggets:
        c.ellipse(x, y, rr + 0.8, rr * 0.85 + 0.8, fill=COPPER_LO)
        c.ellipse(x, y, rr, rr * 0.85, fill=COPPER)
        c.ellipse(x - rr * 0.3, y - rr * 0.3, rr * 0.45, fill=COPPER_HI)
        c.ellipse(x - rr * 0.35, y - rr * 0.4, rr * 0.18, fill=(255, 240, 210))
    for x, y in ((12, 42), (40, 36), (33, 55), (52, 48)):
        c.ellipse(x, y, 1.6, fill=(60, 170, 130))
    # Right of centre: a damaged mine shows its life bar over the left half.
    c.text(46, 7, "Cu", 9, (250, 190, 120), stroke=1, stroke_fill=(30, 20, 10))
    return c.image()


def mcu_sprite():
    c = Canvas(64, 64)
    c.rrect(7, 9, 60, 62, 3, fill=(0, 0, 0, 100))
    for i in range(6):
        p = 13 + i * 7.4
        for box in ((p, 2, p + 3.6, 12), (p, 52, p + 3.6, 62), (2, p, 12, p + 3.6), (52, p, 62, p + 3.6)):
            c.rect(*box, fill=GOLD_LO)
            x0, y0, x1, y1 = box
            c.rect(x0 + 0.6, y0 + 0.6, x1 - 0.6, y1 - 0.6, fill=GOLD)
    c.rrect(7, 7, 57, 57, 3, fill=(8, 10, 20))
    c.rrect(8, 8, 56, 56, 3, fill=(26, 30, 52))
    c.rect(9, 9, 55, 13, fill=(50, 56, 90))
    # A glowing die window that marks the unit factory.
    c.glow(lambda g: g.rect(20, 20, 44, 44, fill=(60, 220, 255, 170)), 3)
    c.rect(20, 20, 44, 44, fill=(10, 40, 60))
    c.rect(21, 21, 43, 43, fill=(20, 90, 120))
    for k in range(4):
        c.rect(23, 24 + k * 5, 41, 25.4 + k * 5, fill=(120, 230, 255, 200))
    c.rect(30, 22, 31.4, 42, fill=(120, 230, 255, 160))
    c.ellipse(14, 14, 2, fill=(120, 130, 170))
    c.text(32, 50, "MCU", 8, (230, 240, 255))
    return c.image()


def build_buildings():
    save_sprite("ground", [ground_sprite()])
    save_sprite("power2", [power_sprite()])
    save_sprite("mine", [mine_sprite()])
    save_sprite("mcu", [mcu_sprite()])


# ---------------------------------------------------------------------- units

def electron_frame(k, size=32, scale=1.0):
    c = Canvas(size, size)
    cx = cy = size / 2
    pulse = [0.0, 0.6, 1.0, 0.6][k]
    c.glow(lambda g: g.ellipse(cx, cy, (9 + pulse * 2) * scale, fill=ELECTRON + (200,)), 2.5 * scale)
    c.ellipse(cx, cy, 8.6 * scale, fill=(14, 40, 110))
    steps = 6
    for i in range(steps):
        t = i / (steps - 1)
        col = mix((40, 110, 240), (200, 236, 255), t)
        c.ellipse(cx - 2.2 * t * scale, cy - 2.2 * t * scale, (7.8 - 5.6 * t) * scale, fill=col)
    c.rect(cx - 4 * scale, cy - 0.9 * scale, cx + 4 * scale, cy + 0.9 * scale,
           fill=(255, 255, 255))
    # An orbiting spark gives the loop its motion.
    a = k * math.pi / 2 + math.pi / 4
    ox, oy = cx + 11.5 * scale * math.cos(a), cy + 11.5 * scale * 0.55 * math.sin(a)
    c.ellipse(ox, oy, 2.2 * scale, fill=(150, 210, 255, 160))
    c.ellipse(ox, oy, 1.2 * scale, fill=(240, 250, 255))
    return c.image()


def oxygen_frame(k, size=32, scale=1.0):
    c = Canvas(size, size)
    cx = cy = size / 2
    ang = math.radians([-18, -6, 6, -6][k] - 20)
    bob = [0, -0.5, 0, 0.5][k]
    d = 5.6 * scale
    atoms = [(cx - d * math.cos(ang), cy - d * math.sin(ang) + bob),
             (cx + d * math.cos(ang), cy + d * math.sin(ang) + bob)]
    c.glow(lambda g: [g.ellipse(x, y, 7.5 * scale, fill=(255, 40, 20, 120)) for x, y in atoms], 2 * scale)
    for x, y in atoms:
        c.ellipse(x, y, 7.4 * scale, fill=(60, 6, 8))
    # Double bond.
    nx, ny = -math.sin(ang), math.cos(ang)
    for s in (-1.6, 1.6):
        c.line([(atoms[0][0] + nx * s * scale, atoms[0][1] + ny * s * scale),
                (atoms[1][0] + nx * s * scale, atoms[1][1] + ny * s * scale)], (255, 220, 200), 1.1 * scale)
    for x, y in atoms:
        for i in range(5):
            t = i / 4
            col = mix((170, 20, 20), (255, 170, 150), t)
            c.ellipse(x - 2 * t * scale, y - 2 * t * scale, (6.4 - 4.4 * t) * scale, fill=col)
    # Mean little eyes: this one hunts you.
    ex, ey = atoms[1]
    c.line([(ex - 3.4 * scale, ey - 2.6 * scale), (ex - 0.6 * scale, ey - 1.2 * scale)], (40, 0, 0), 1.1 * scale)
    c.line([(ex + 3.4 * scale, ey - 2.6 * scale), (ex + 0.6 * scale, ey - 1.2 * scale)], (40, 0, 0), 1.1 * scale)
    c.ellipse(ex - 1.9 * scale, ey + 0.3 * scale, 1.1 * scale, fill=(255, 240, 120))
    c.ellipse(ex + 1.9 * scale, ey + 0.3 * scale, 1.1 * scale, fill=(255, 240, 120))
    return c.image()


def build_units():
    save_sprite("electron", [electron_frame(k) for k in range(4)], 120, True)
    save_sprite("oxygen", [oxygen_frame(k) for k in range(4)], 140, True)


# ------------------------------------------------------------------- overlays

def grounded_overlay():
    c = Canvas(32, 32)
    c.ellipse(6, 26, 5.6, fill=(8, 20, 12))
    c.ellipse(6, 26, 4.7, fill=(40, 160, 80))
    c.rect(5.3, 22.2, 6.7, 24.2, fill=(255, 255, 255))
    for half, y in ((3.1, 24.2), (2.0, 26.2), (0.9, 28.2)):
        c.rect(6 - half, y, 6 + half, y + 1.2, fill=(255, 255, 255))
    return c.image()


def powered_overlay():
    c = Canvas(32, 32)
    c.ellipse(26, 26, 5.6, fill=(30, 20, 0))
    c.ellipse(26, 26, 4.7, fill=(250, 204, 40))
    bolt = [(27.2, 21.8), (23.4, 26.6), (25.8, 26.6), (24.7, 30.2), (28.6, 25.2), (26.2, 25.2)]
    c.poly(bolt, fill=(50, 30, 0))
    return c.image()


def hp_frames():
    cols = [(230, 40, 30), (240, 140, 30), (230, 210, 40), (70, 210, 70)]
    out = []
    for k, col in enumerate(cols):
        c = Canvas(32, 5, s=1)
        c.rect(0, 0, 32, 5, fill=(0, 0, 0, 220))
        c.rect(1, 1, 31, 4, fill=(60, 14, 12, 230))
        w = 30 * (k + 1) // 4
        c.rect(1, 1, 1 + w, 4, fill=col)
        c.rect(1, 1, 1 + w, 2, fill=shade(col, 1.3))
        out.append(c.image())
    return out


def spark_frames():
    out = []
    for k in range(4):
        c = Canvas(32, 32)
        g = rng(77 + k)
        t = (k + 1) / 4
        alpha = int(255 * (1.0 - 0.22 * k))
        if k < 2:  # a late glow over green board would look muddy
            c.glow(lambda l: l.ellipse(16, 16, 3 + 4 * t, fill=(255, 190, 60, 220)), 1.5)
        for i in range(8):
            a = i * math.pi / 4 + k * 0.3
            r0, r1 = 2 + 6 * t, 6 + 9 * t
            c.line([(16 + r0 * math.cos(a), 16 + r0 * math.sin(a)),
                    (16 + r1 * math.cos(a), 16 + r1 * math.sin(a))],
                   (255, 240, 160, alpha), 1.6 if i % 2 == 0 else 1.0)
        if k < 2:
            c.ellipse(16, 16, 3.5 - k, fill=(255, 255, 240))
        for _ in range(4):
            a, d = g.uniform(0, 2 * math.pi), g.uniform(4, 14) * t
            c.ellipse(16 + d * math.cos(a), 16 + d * math.sin(a), 0.9, fill=(255, 200, 90, alpha))
        out.append(c.image())
    return out


def global_dead():
    c = Canvas(32, 32)
    g = rng(9)
    c.glow(lambda l: l.ellipse(16, 18, 12, 10, fill=(0, 0, 0, 200)), 2.5)
    c.ellipse(16, 18, 10, 8, fill=(26, 22, 20, 230))
    for _ in range(7):
        x, y = g.uniform(7, 25), g.uniform(11, 25)
        pts = [(x + g.uniform(-3.5, 3.5), y + g.uniform(-2.5, 2.5)) for _ in range(4)]
        c.poly(pts, fill=mix((50, 46, 44), (90, 84, 78), g.random()), outline=(14, 12, 12), width=0.6)
    c.line([(9, 21), (13, 17), (12, 13)], COPPER_LO, 1.4)
    c.line([(22, 24), (25, 19)], COPPER_LO, 1.2)
    for _ in range(10):
        c.ellipse(g.uniform(6, 26), g.uniform(10, 27), 0.6, fill=(150, 146, 138))
    for x, y in ((14, 20), (20, 16)):
        c.ellipse(x, y, 0.9, fill=(255, 120, 40))
    # Smoke wisp.
    c.line([(17, 12), (15, 8), (18, 5), (16, 1)], (120, 120, 120, 90), 1.6)
    return c.image()


# Order markers land on open board, oxygens, mines and buildings alike, so
# each is a bright stroke inside a dark outline, and the three differ in
# colour as well as shape: green ring (move), yellow crosshair (attack),
# cyan brackets (gather). Drawn opaque, then faded as a whole.
MARK_DARK = (6, 14, 10)
MARK_COLOURS = {"goto": (120, 255, 140), "attack": (255, 226, 60), "gather": (110, 232, 255)}


def _outlined(draw, width):
    """draw(colour, width) twice: dark and wide, then bright and narrow."""
    draw(MARK_DARK, width + 3.2)
    draw(None, width)


def cursor_frames(kind):
    out = []
    col = MARK_COLOURS[kind]
    for k in range(4):
        c = Canvas(32, 32)
        t = k / 3

        def pen(colour):
            return col if colour is None else colour

        if kind == "goto":
            r = 9 - 4 * t
            # An ellipse's outline grows inward from its box: centre it on r.
            _outlined(lambda f, w: c.ellipse(16, 16, r + w / 2, outline=pen(f), width=w), 2.2)
            for i in range(4):
                ang = i * math.pi / 2
                ux, uy = math.cos(ang), math.sin(ang)
                px_, py_ = -uy, ux
                d = r + 5.5 - 1.5 * t
                tri = [(16 + ux * (d - 4), 16 + uy * (d - 4)),
                       (16 + ux * d + px_ * 3.2, 16 + uy * d + py_ * 3.2),
                       (16 + ux * d - px_ * 3.2, 16 + uy * d - py_ * 3.2)]
                c.poly(tri, fill=MARK_DARK, outline=MARK_DARK, width=1.6)
                c.poly(tri, fill=col)
        elif kind == "attack":
            r = 10.5 - 3 * t
            ang = math.pi / 4 + t * 0.6
            _outlined(lambda f, w: c.ellipse(16, 16, r + w / 2, outline=pen(f), width=w), 2.2)
            for i in range(4):
                aa = ang + i * math.pi / 2
                seg = [(16 + math.cos(aa) * (r - 5), 16 + math.sin(aa) * (r - 5)),
                       (16 + math.cos(aa) * (r + 3.5), 16 + math.sin(aa) * (r + 3.5))]
                _outlined(lambda f, w, seg=seg: c.line(seg, pen(f), w), 2.4)
            c.ellipse(16, 16, 3.2, fill=MARK_DARK)
            c.ellipse(16, 16, 1.8, fill=col)
        else:
            off = 4 * (1 - t)
            for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
                bx, by = 16 + sx * (6.5 + off), 16 + sy * (6.5 + off)
                pts = [(bx - sx * 5, by), (bx, by), (bx, by - sy * 5)]
                _outlined(lambda f, w, pts=pts: c.line(pts, pen(f), w, joint=None), 2.6)
            c.ellipse(16, 16, 4.4, fill=MARK_DARK)
            c.ellipse(16, 16, 3.0, fill=COPPER_HI)
            c.ellipse(15.3, 15.3, 1.2, fill=(255, 244, 210))
        img = c.image()
        alpha = img.getchannel("A").point(lambda v, f=1 - 0.35 * t: int(v * f + 0.5))
        img.putalpha(alpha)
        out.append(img)
    return out


def build_effects():
    save_sprite("grounded", [grounded_overlay()])
    save_sprite("powered", [powered_overlay()])
    save_sprite("hp_bar", hp_frames())
    save_sprite("spark", spark_frames(), 50, False)
    save_sprite("global_dead", [global_dead()])
    for kind in ("goto", "attack", "gather"):
        save_sprite("cursor_" + kind, cursor_frames(kind), 70, False)


# ------------------------------------------------------------- HUD button/icons

def button_frame(on):
    c = Canvas(40, 40)
    c.rrect(0, 0, 40, 40, 4, fill=(8, 14, 12))
    if on:
        c.rrect(1, 1, 39, 39, 3.5, fill=(250, 196, 80))
        c.rrect(2, 2, 38, 38, 3, fill=(150, 92, 30))
        c.rect(3, 3, 37, 37, fill=(20, 44, 34))
        c.glow(lambda g: g.rect(3, 3, 37, 37, outline=(255, 210, 120, 200), width=2), 1.5)
    else:
        c.rrect(1, 1, 39, 39, 3.5, fill=(70, 100, 86))
        c.rrect(2, 2, 39, 39, 3, fill=(24, 40, 32))
        c.rrect(2, 2, 38, 38, 3, fill=(44, 66, 56))
        c.rect(3, 3, 37, 37, fill=(30, 52, 42))
    return c.image()


def icon_move():
    c = Canvas(34, 34)
    c.ellipse(22, 24, 7, 3.4, outline=(20, 60, 30), width=2.6)
    c.ellipse(22, 24, 7, 3.4, outline=(110, 245, 140), width=1.4)
    arrow = [(6, 5), (20, 14), (14, 15.5), (19, 23), (16, 25), (11, 17.5), (7, 21)]
    c.poly(arrow, fill=(240, 250, 240), outline=(10, 30, 16), width=1.2)
    return c.image()


def icon_attack():
    c = Canvas(34, 34)
    col = (255, 70, 56)
    c.ellipse(17, 17, 11, outline=(50, 0, 0), width=3.6)
    c.ellipse(17, 17, 11, outline=col, width=2)
    for x0, y0, x1, y1 in ((17, 2, 17, 11), (17, 23, 17, 32), (2, 17, 11, 17), (23, 17, 32, 17)):
        c.line([(x0, y0), (x1, y1)], (50, 0, 0), 3.6)
        c.line([(x0, y0), (x1, y1)], col, 2)
    bolt = [(19, 9), (12.5, 18.5), (16.5, 18.5), (14.5, 25.5), (21.5, 15.5), (17.5, 15.5)]
    c.poly(bolt, fill=(255, 230, 80), outline=(60, 30, 0), width=1)
    return c.image()


def icon_gather():
    c = Canvas(34, 34)
    for x, y, r in ((12, 24, 6), (22, 26, 4.6), (17, 19, 4)):
        c.ellipse(x, y, r + 0.8, r * 0.85 + 0.8, fill=COPPER_LO)
        c.ellipse(x, y, r, r * 0.85, fill=COPPER)
        c.ellipse(x - r * 0.3, y - r * 0.3, r * 0.4, fill=COPPER_HI)
    # Pick.
    c.line([(10, 5), (27, 22)], (30, 20, 10), 4.2)
    c.line([(10, 5), (27, 22)], (170, 120, 70), 2.4)
    c.d.arc([4 * 4, 2 * 4, 26 * 4, 24 * 4], 200, 330, fill=(20, 20, 24, 255), width=16)
    c.d.arc([4 * 4, 2 * 4, 26 * 4, 24 * 4], 202, 328, fill=(210, 216, 224, 255), width=9)
    return c.image()


def icon_track():
    c = Canvas(34, 34)
    path = [(6, 28), (6, 17), (17, 17), (17, 6), (28, 6)]
    c.line(path, (0, 0, 0, 90), 8.4, joint="curve")
    c.line(path, COPPER_LO, 7, joint="curve")
    c.line(path, COPPER, 5, joint="curve")
    c.line([(5.5, 28), (5.5, 16.5), (16.5, 16.5), (16.5, 5.5), (28, 5.5)], COPPER_HI, 1.4, joint="curve")
    for x, y in ((6, 28), (28, 6)):
        c.ellipse(x, y, 5, fill=COPPER_LO)
        c.ellipse(x, y, 4, fill=COPPER)
        c.ellipse(x, y, 1.6, fill=(20, 26, 22))
    return c.image()


def icon_power():
    c = Canvas(34, 34)
    c.rrect(13, 1, 21, 6, 1.5, fill=TIN)
    c.rrect(8, 5, 26, 33, 4, fill=(16, 16, 18))
    c.rrect(9, 6, 25, 32, 3.5, fill=(44, 44, 50))
    c.rrect(9, 6, 25, 19, 3.5, fill=(214, 62, 36))
    c.rect(9, 15, 25, 19, fill=(214, 62, 36))
    c.rect(9, 19, 25, 20, fill=TIN)
    c.text(17, 12.5, "+", 11, (255, 246, 230))
    c.text(17, 26, "\u2212", 11, (200, 202, 210))
    return c.image()


def icon_ground():
    c = Canvas(34, 34)
    c.rect(15, 2, 19, 13, fill=(10, 14, 12))
    c.rect(16, 2, 18, 13, fill=GOLD)
    earth_symbol(c, 17, 13, 1.25, GOLD, outline=(10, 14, 12), stem=False)
    return c.image()


def icon_electron():
    img = electron_frame(2, size=34, scale=1.0)
    c = Canvas(34, 34)
    c.paste(img, 0, 0)
    c.text(27, 7, "+", 12, (255, 255, 255), stroke=1.2, stroke_fill=(10, 30, 60))
    return c.image()


def build_hud_parts():
    save_sprite("button", [button_frame(False), button_frame(True)])
    icons = {"move": icon_move, "attack": icon_attack, "gather": icon_gather,
             "track": icon_track, "power": icon_power, "ground": icon_ground,
             "electron": icon_electron}
    for name, fn in icons.items():
        save_png(fn(), name + "_icon.png")


def build():
    build_tracks()
    build_buildings()
    build_units()
    build_effects()
    build_hud_parts()
