#!/usr/bin/python3
"""Composes the generated assets the way the game layers them and writes
docs/preview_*.png, so the art can be judged before (and beside) the real
screens. Run after tools/gen_assets.py:  /usr/bin/python3 tools/measure/preview.py"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")
DOCS = os.path.join(ROOT, "docs")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
T = 32

SIZES = {"t": (1, 1), "p": (1, 2), "g": (1, 1), "mc": (2, 2), "mi": (2, 2), "e": (1, 1),
         "o": (1, 1)}
SPRITE = {"t": "track2", "p": "power2", "g": "ground", "mc": "mcu", "mi": "mine",
          "e": "electron", "o": "oxygen"}
LIFE = {"t": 4, "p": 5, "g": 5, "mc": 100, "mi": 1000, "e": 10, "o": 2}

_sheets = {}


def img(name):
    if name not in _sheets:
        _sheets[name] = Image.open(os.path.join(DATA, name)).convert("RGBA")
    return _sheets[name]


def spr(name):
    with open(os.path.join(DATA, name + ".spr")) as f:
        v = [int(x) for x in f.read().split()]
    frames = [(v[i], v[i + 1]) for i in range(4, len(v) - 1, 2)]
    return v[0], v[1], frames


def draw_sprite(dst, name, frame, x, y):
    w, h, frames = spr(name)
    fx, fy = frames[frame % len(frames)]
    piece = img(name + ".png").crop((fx, fy, fx + w, fy + h))
    dst.alpha_composite(piece, (x, y)) if 0 <= x and 0 <= y and x + w <= dst.width and \
        y + h <= dst.height else _clip_paste(dst, piece, x, y)


def _clip_paste(dst, piece, x, y):
    layer = Image.new("RGBA", dst.size, (0, 0, 0, 0))
    layer.paste(piece, (x, y))
    dst.alpha_composite(layer)


def piece(dst, image, sx, sy, x, y):
    _clip_paste(dst, img(image).crop((sx, sy, sx + T, sy + T)), x, y)


def load_level():
    with open(os.path.join(DATA, "level1")) as f:
        items = f.read().split()
    w, h = int(items[0]), int(items[1])
    cells = items[2:2 + w * h]
    terrain = [[0] * w for _ in range(h)]
    objects = []
    for i, c in enumerate(cells):
        x, y = i % w, i // w
        if c.lstrip("+-")[:1].isdigit():
            terrain[y][x] = int(c)
        else:
            objects.append({"code": c, "x": x, "y": y, "life": LIFE[c], "frame": 0,
                            "grounded": False, "powered": False, "dead": False})
    return w, h, terrain, objects


def draw_terrain(dst, terrain, cam):
    sheet = img("tiles.png")
    for y, row in enumerate(terrain):
        for x, v in enumerate(row):
            sx, sy = (v * T) % sheet.width, (v * T) // sheet.width * T
            piece(dst, "tiles.png", sx, sy, x * T - cam[0], y * T - cam[1])


def occupant_grid(objects, w, h):
    grid = {}
    for o in objects:
        if o["dead"]:
            continue
        sw, sh = SIZES[o["code"]]
        for dy in range(sh):
            for dx in range(sw):
                grid[(o["x"] + dx, o["y"] + dy)] = o
    return grid


def track_masks(objects, w, h):
    """The track's neighbour rule: left/right/up join any living building but
    grounds and power stations; down joins every living building."""
    grid = occupant_grid(objects, w, h)
    for o in objects:
        if o["code"] != "t" or o["dead"]:
            continue
        x, y = o["x"], o["y"]

        def b(p, any_kind=False):
            n = grid.get(p)
            return n is not None and n["code"] in "t p g mc mi".split() and \
                (any_kind or n["code"] not in ("g", "p"))
        o["frame"] = (1 if b((x - 1, y)) else 0) | (2 if b((x + 1, y)) else 0) | \
            (4 if b((x, y - 1)) else 0) | (8 if b((x, y + 1), True) else 0)


def draw_objects(dst, objects, cam, anim=0):
    for o in objects:
        px, py = o["x"] * T - cam[0], o["y"] * T - cam[1]
        if o["dead"]:
            name = "track2_dead" if o["code"] == "t" else "global_dead"
            draw_sprite(dst, name, o["frame"] if o["code"] == "t" else 0, px, py)
            continue
        name = SPRITE[o["code"]]
        frame = o["frame"] if o["code"] == "t" else (anim if o["code"] in "eo" else 0)
        draw_sprite(dst, name, frame, px, py)
        if 0 < o["life"] < LIFE[o["code"]]:
            draw_sprite(dst, "hp_bar", o["life"] * 4 // LIFE[o["code"]], px, py)
        if o["code"] not in "eo":
            if o["grounded"]:
                draw_sprite(dst, "grounded", 0, px, py)
            if o["powered"]:
                draw_sprite(dst, "powered", 0, px, py)


def selection(dst, o, cam, image="selection2.png"):
    px, py = o["x"] * T - cam[0], o["y"] * T - cam[1]
    sw, sh = SIZES[o["code"]]
    if sw == 1 and sh == 1:
        piece(dst, image, 32, 32, px, py)
        return
    piece(dst, image, 0, 0, px, py)
    piece(dst, image, 64, 0, px + (sw - 1) * T, py)
    piece(dst, image, 0, 64, px, py + (sh - 1) * T)
    piece(dst, image, 64, 64, px + (sw - 1) * T, py + (sh - 1) * T)


def hud_view(copper, selected, active_cmd="move", enabled_electron=True):
    hud = img("hud.png").copy()
    d = ImageDraw.Draw(hud)
    hgt = copper * 400 // 100
    if hgt:
        d.rectangle([140, 580 - hgt, 179, 579], fill=(255, 140, 0))
    # The count, right-aligned with its right edge at x 180, top at y 158.
    for k, ch in enumerate(reversed(str(copper))):
        draw_sprite(hud, "digits", int(ch), 180 - 9 * (k + 1), 158)
    if selected:
        life, maxlife = selected["life"], LIFE[selected["code"]]
        w = min(90, life * 90 // maxlife)
        if w:
            d.rectangle([6, 6, 6 + w - 1, 13], fill=(255, 0, 0))
        sw, sh = SIZES[selected["code"]]
        draw_sprite(hud, SPRITE[selected["code"]], 0, 130 + 32 - sw * 16, 6 + 32 - sh * 16)
    buttons = [("move", 15, 101), ("attack", 80, 101), ("gather", 145, 101),
               ("track", 15, 189), ("power", 15, 237), ("ground", 15, 285),
               ("electron", 15, 381)]
    costs = {"track": 2, "power": 20, "ground": 10, "electron": 10}
    for name, x, y in buttons:
        on = name == active_cmd
        enabled = copper >= costs.get(name, 0) and (name != "electron" or enabled_electron)
        draw_sprite(hud, "button", 1 if on else 0, x, y)
        if enabled:
            hud.alpha_composite(img(name + "_icon.png"), (x + 3, y + 3))
        elif name in costs:
            hud.alpha_composite(img(name + "_icon_off.png"), (x + 3, y + 3))
    return hud


def find(objects, code, x, y):
    for o in objects:
        if o["code"] == code and o["x"] == x and o["y"] == y:
            return o
    raise KeyError((code, x, y))


def game_scene():
    """The first minutes of level1: both networks laid, the MCU live, a
    skirmish with the lone oxygen at the gap and a burnt-out short circuit."""
    w, h, terrain, objects = load_level()

    def add(code, x, y, **kw):
        assert terrain[y][x] == 0, (code, x, y)
        o = {"code": code, "x": x, "y": y, "life": LIFE[code], "frame": 0,
             "grounded": False, "powered": False, "dead": False}
        o.update(kw)
        objects.append(o)
        return o
    power = add("p", 4, 10, powered=True)
    ptracks = [add("t", x, y, powered=True) for x, y in
               ((4, 9), (5, 9), (6, 9), (6, 10), (6, 11), (6, 12), (6, 13))]
    ground = add("g", 4, 19, grounded=True)
    gtracks = [add("t", x, y, grounded=True) for x, y in
               ((4, 18), (5, 18), (6, 18), (6, 17), (6, 16))]
    add("t", 5, 11, powered=True)
    # A short circuit that burnt out further east.
    add("g", 13, 12, life=3)
    burnt = [add("t", x, y) for x, y in ((13, 11), (13, 10), (14, 10), (14, 9))]
    mcu = find(objects, "mc", 6, 14)
    mcu.update(grounded=True, powered=True)
    mine = find(objects, "mi", 2, 17)
    mine.update(life=720)
    # Units: two gatherers at the mine, one fighting the oxygens at the gap.
    find(objects, "e", 9, 14).update(x=2, y=16)
    add("e", 1, 18)
    add("e", 16, 12, life=6)
    find(objects, "o", 17, 14).update(x=17, y=12)
    add("e", 8, 12)
    track_masks(objects, w, h)
    for o in burnt:  # a burnt-out track keeps the shape it had
        o["dead"] = True
    cam = (0, 4 * T)
    view = Image.new("RGBA", (600, 600), (0, 0, 0, 255))
    draw_terrain(view, terrain, cam)
    selection(view, mcu, cam)
    draw_objects(view, objects, cam, anim=1)
    # One-shot sprites: sparks on the hit electron, markers of recent orders.
    draw_sprite(view, "spark", 1, 16 * T - cam[0], 12 * T - cam[1])
    draw_sprite(view, "cursor_gather", 0, 2 * T - cam[0], 17 * T - cam[1])
    draw_sprite(view, "cursor_attack", 1, 17 * T - cam[0], 12 * T - cam[1])
    draw_sprite(view, "cursor_goto", 0, 9 * T - cam[0], 16 * T - cam[1])
    # Placement preview of a ground where the mouse is.
    piece(view, "selection_build_free.png", 32, 32, 3 * T - cam[0], 13 * T - cam[1])
    screen = Image.new("RGBA", (800, 600), (0, 0, 0, 255))
    screen.alpha_composite(view, (0, 0))
    screen.alpha_composite(hud_view(58, mcu, active_cmd="ground"), (600, 0))
    return screen


def level_map():
    w, h, terrain, objects = load_level()
    out = Image.new("RGBA", (w * T, h * T), (0, 0, 0, 255))
    draw_terrain(out, terrain, (0, 0))
    draw_objects(out, objects, (0, 0))
    d = ImageDraw.Draw(out)
    f = ImageFont.truetype(FONT, 11)
    for x in range(0, w, 5):
        d.text((x * T + 2, 2), str(x), font=f, fill=(255, 255, 255))
    for y in range(5, h, 5):
        d.text((2, y * T + 2), str(y), font=f, fill=(255, 255, 255))
    return out


def label(d, x, y, txt, size=12, fill=(230, 236, 226)):
    d.text((x, y), txt, font=ImageFont.truetype(FONT, size), fill=fill)


def sheet_preview():
    """Every sprite frame on open board, twice the size, with its name."""
    S = 2
    rows = [
        ("track2: frames 0-15 (mask 1 left, 2 right, 4 up, 8 down)", "track2", range(16)),
        ("track2_dead", "track2_dead", range(16)),
        ("electron, oxygen (animation)", None, [("electron", k) for k in range(4)] +
         [("oxygen", k) for k in range(4)]),
        ("effects: spark x4, global_dead, cursor_goto/attack/gather", None,
         [("spark", k) for k in range(4)] + [("global_dead", 0)] +
         [("cursor_goto", k) for k in (0, 2)] + [("cursor_attack", k) for k in (0, 2)] +
         [("cursor_gather", k) for k in (0, 2)]),
        ("buildings with overlays and hp_bar frames 0-3", "buildings", None),
        ("terrain tiles 0-31", "tiles", None),
    ]
    W = 16 * 36 * S + 40
    out = Image.new("RGBA", (W, 1540), (12, 18, 16, 255))
    d = ImageDraw.Draw(out)
    tile0 = img("tiles.png").crop((0, 0, T, T))
    y = 14
    for title, name, frames in rows:
        label(d, 20, y, title, 14)
        y += 24
        if name in ("track2", "track2_dead"):
            # A strip of board, each frame on its own tile, and the network below.
            strip = Image.new("RGBA", (16 * 36, 36), (12, 18, 16, 255))
            for k in range(16):
                strip.paste(tile0, (k * 36 + 2, 2))
                draw_sprite(strip, name, k, k * 36 + 2, 2)
            out.alpha_composite(strip.resize((strip.width * S, strip.height * S), Image.NEAREST), (20, y))
            y += 36 * S + 12
        elif name == "buildings":
            row = Image.new("RGBA", (16 * 36, 72), (12, 18, 16, 255))
            for x in range(0, 16 * 36, T):
                for yy in range(0, 72, T):
                    row.paste(tile0, (x, yy))
            items = [("ground", 0, 0, 0, 3), ("power2", 40, 0, 1, 1), ("mine", 80, 0, 2, 2),
                     ("mcu", 152, 0, 3, 0)]
            for nm, x, yy, ov, hp in items:
                draw_sprite(row, nm, 0, x, yy)
                draw_sprite(row, "hp_bar", hp, x, yy)
                if ov in (1, 3):
                    draw_sprite(row, "powered", 0, x, yy)
                if ov in (2, 3):
                    draw_sprite(row, "grounded", 0, x, yy)
            draw_sprite(row, "ground", 0, 230, 0)
            draw_sprite(row, "grounded", 0, 230, 0)
            draw_sprite(row, "powered", 0, 230, 0)
            for k in range(4):
                draw_sprite(row, "hp_bar", k, 280 + k * 36, 10)
            for k, icon in enumerate(("move", "attack", "gather", "track", "power", "ground",
                                      "electron")):
                pass
            out.alpha_composite(row.resize((row.width * S, row.height * S), Image.NEAREST), (20, y))
            y += 72 * S + 12
        elif name == "tiles":
            t = img("tiles.png")
            big = t.resize((t.width * S, t.height * S), Image.NEAREST)
            out.alpha_composite(big, (20, y))
            for i in range(32):
                label(d, 20 + (i % 8) * T * S + 3, y + (i // 8) * T * S + 2, str(i), 11,
                      (255, 255, 0))
            # Buttons with icons, off and on, beside the sheet.
            bx = 20 + big.width + 30
            for k, icon in enumerate(("move", "attack", "gather", "track", "power", "ground",
                                      "electron")):
                b = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
                draw_sprite(b, "button", k % 2, 0, 0)
                b.alpha_composite(img(icon + "_icon.png"), (3, 3))
                out.alpha_composite(b.resize((80, 80), Image.NEAREST),
                                    (bx + (k % 3) * 90, y + (k // 3) * 90))
            y += big.height + 14
        else:
            strip = Image.new("RGBA", (len(frames) * 36, 36), (12, 18, 16, 255))
            for k, (nm, fr) in enumerate(frames):
                strip.paste(tile0, (k * 36 + 2, 2))
                draw_sprite(strip, nm, fr, k * 36 + 2, 2)
            out.alpha_composite(strip.resize((strip.width * S, strip.height * S), Image.NEAREST), (20, y))
            y += 36 * S + 12
    # A grid of tracks to show the joins: every shape meets its neighbours.
    label(d, 20, y, "tracks laid together (seams)", 14)
    y += 24
    net = Image.new("RGBA", (9 * T, 5 * T), (0, 0, 0, 255))
    cells = ["t.ttt.t..", "ttt.tttt.", "t.ttt.t.t", "..t...ttt", "ttttt..t."]
    objs = []
    for yy, row in enumerate(cells):
        for xx, ch in enumerate(row):
            net.paste(tile0, (xx * T, yy * T))
            if ch == "t":
                objs.append({"code": "t", "x": xx, "y": yy, "life": 4, "frame": 0,
                             "grounded": False, "powered": False, "dead": False})
    track_masks(objs, 9, 5)
    draw_objects(net, objs, (0, 0))
    out.alpha_composite(net.resize((net.width * S, net.height * S), Image.NEAREST), (20, y))
    burnt = Image.new("RGBA", (9 * T, 5 * T), (0, 0, 0, 255))
    for yy in range(5):
        for xx in range(9):
            burnt.paste(tile0, (xx * T, yy * T))
    for o in objs:
        o["dead"] = True  # frames stay as they were while alive
    draw_objects(burnt, objs, (0, 0))
    out.alpha_composite(burnt.resize((burnt.width * S, burnt.height * S), Image.NEAREST),
                        (40 + net.width * S, y))
    y += net.height * S + 20
    return out.crop((0, 0, W, y))


def menu():
    bg = img("menu_bg.png").copy()
    bg.alpha_composite(img("menu_play.png"), (210, 180))
    bg.alpha_composite(img("menu_exit.png"), (210, 380))
    return bg


def screens():
    out = Image.new("RGBA", (1600, 600 + 600), (0, 0, 0, 255))
    out.alpha_composite(img("qeld_small.png"), (0, 0))
    out.alpha_composite(menu(), (800, 0))
    out.alpha_composite(img("gameover_win.png"), (0, 600))
    out.alpha_composite(img("gameover_lose.png"), (800, 600))
    return out.resize((1200, 900), Image.LANCZOS)


def save(image, name):
    os.makedirs(DOCS, exist_ok=True)
    image.convert("RGB").save(os.path.join(DOCS, name), format="PNG", optimize=True)


def main():
    save(game_scene(), "preview_game.png")
    save(level_map(), "preview_level1.png")
    save(sheet_preview(), "preview_sprites.png")
    save(menu(), "preview_menu.png")
    save(screens(), "preview_screens.png")
    intro = img("gameintro_text.png")
    save(intro.resize((intro.width // 2, intro.height // 2), Image.LANCZOS), "preview_gameintro.png")
    print("previews written to", DOCS)


if __name__ == "__main__":
    sys.exit(main())
