"""level1: a 40 x 30 board.

The player's MCU sits on the left with three electrons and two close mines;
open board above and below it leaves room for a powered and a grounded
network. Oxygen groups get bigger the further east they are, and a third,
richer mine lies in the middle. Component rows shape the routes but leave
every open tile reachable (checked below)."""

import os
from collections import deque

from .common import DATA
from .tiles import CHIP_2x2, EDGE, QFP_2x2, SOIC_2x1

W, H = 40, 30

SIZES = {"t": (1, 1), "p": (1, 2), "g": (1, 1), "mc": (2, 2), "mi": (2, 2), "e": (1, 1),
         "o": (1, 1)}

# Single-tile components: (tile, x, y).
PARTS = [
    # Around the base, kept clear of the room the networks need.
    (22, 2, 2), (5, 8, 2), (1, 11, 2), (21, 2, 8), (27, 2, 20), (6, 12, 10), (7, 12, 18),
    (22, 2, 27), (5, 8, 27), (2, 12, 27),
    # Middle field.
    (20, 22, 13), (21, 24, 11), (2, 18, 14), (6, 21, 18), (7, 26, 18), (1, 25, 27),
    (26, 18, 27), (5, 26, 2), (27, 22, 3), (23, 19, 15), (1, 27, 13),
    # Far east.
    (22, 37, 2), (20, 34, 9), (21, 36, 13), (6, 33, 15), (1, 37, 17), (7, 33, 27),
    (22, 37, 27), (27, 36, 5),
]


def _wall(x, y0, y1, gaps, pattern):
    """A column of components from y0 to y1 with open gaps."""
    out = []
    k = 0
    for y in range(y0, y1 + 1):
        if y in gaps:
            continue
        out.append((pattern[k % len(pattern)], x, y))
        k += 1
    return out


def _row(y, x0, x1, gaps, pattern):
    out = []
    k = 0
    for x in range(x0, x1 + 1):
        if x in gaps:
            continue
        out.append((pattern[k % len(pattern)], x, y))
        k += 1
    return out


# Two north-south walls split the board into three fields; their gaps are
# the routes east. Short rows in the middle field steer the walk further.
PARTS += _wall(15, 1, 28, {4, 5, 12, 13, 14, 15, 16, 24, 25}, [4, 4, 5, 4, 23, 4, 1, 4, 4, 6])
PARTS += _wall(30, 1, 28, {6, 7, 8, 15, 16, 17, 23, 24}, [4, 5, 4, 4, 1, 4, 23, 4, 6, 4])
PARTS += _row(7, 18, 25, {21}, [3, 3, 5, 3, 3, 1, 3])
PARTS += _row(20, 23, 27, set(), [3, 3, 7, 3, 3])
PARTS += _row(25, 17, 21, {19}, [3, 3, 3, 3])

CHIPS = [(CHIP_2x2, 4, 4), (QFP_2x2, 20, 10), (CHIP_2x2, 19, 21), (QFP_2x2, 26, 9),
         (CHIP_2x2, 34, 10), (QFP_2x2, 26, 22), (CHIP_2x2, 4, 24), (CHIP_2x2, 11, 13)]
SOICS = [(22, 27), (33, 3), (9, 9), (17, 17)]

# Objects: (code, x, y) at their top-left tile.
OBJECTS = [
    ("mc", 6, 14),
    ("e", 9, 14), ("e", 8, 17), ("e", 5, 12),
    ("mi", 10, 5), ("mi", 9, 21), ("mi", 24, 15),
    # First contact: a pair north-east of the base.
    ("o", 18, 9), ("o", 19, 12),
    # A trio in the south-middle.
    ("o", 22, 23), ("o", 24, 24), ("o", 23, 26),
    # A trio behind the eastern wall in the north.
    ("o", 33, 6), ("o", 35, 7), ("o", 32, 12),
    # The last stand in the south-east.
    ("o", 34, 19), ("o", 36, 20), ("o", 35, 22), ("o", 37, 23),
]


def layout():
    terrain = [[0] * W for _ in range(H)]
    for x in range(W):
        terrain[0][x], terrain[H - 1][x] = EDGE["top"], EDGE["bottom"]
    for y in range(H):
        terrain[y][0], terrain[y][W - 1] = EDGE["left"], EDGE["right"]
    terrain[0][0], terrain[0][W - 1] = EDGE["tl"], EDGE["tr"]
    terrain[H - 1][0], terrain[H - 1][W - 1] = EDGE["bl"], EDGE["br"]
    for t, x, y in PARTS:
        terrain[y][x] = t
    for ids, x, y in CHIPS:
        for k, t in enumerate(ids):
            terrain[y + k // 2][x + k % 2] = t
    for x, y in SOICS:
        terrain[y][x], terrain[y][x + 1] = SOIC_2x1
    cells = [[str(v) for v in row] for row in terrain]
    for code, x, y in OBJECTS:
        w, h = SIZES[code]
        for dy in range(h):
            for dx in range(w):
                if terrain[y + dy][x + dx] != 0:
                    raise ValueError("object %s at %d,%d lies on terrain" % (code, x, y))
                cells[y + dy][x + dx] = "0"
        cells[y][x] = code
    return cells


def check(cells):
    """Every open tile must be reachable from every other, walking on the
    four side neighbours between terrain and buildings."""
    blocked = [[c not in ("0", "e", "o") for c in row] for row in cells]
    for code, x, y in OBJECTS:
        if code in ("e", "o"):
            continue
        w, h = SIZES[code]
        for dy in range(h):
            for dx in range(w):
                blocked[y + dy][x + dx] = True
    opens = [(x, y) for y in range(H) for x in range(W) if not blocked[y][x]]
    seen = {opens[0]}
    q = deque([opens[0]])
    while q:
        x, y = q.popleft()
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
            if 0 <= nx < W and 0 <= ny < H and not blocked[ny][nx] and (nx, ny) not in seen:
                seen.add((nx, ny))
                q.append((nx, ny))
    cut = [p for p in opens if p not in seen]
    if cut:
        raise ValueError("unreachable open tiles: %s" % cut[:10])


def text(cells):
    lines = ["%d %d" % (W, H)]
    for row in cells:
        lines.append(" ".join("%2s" % c for c in row))
    return "\n".join(lines) + "\n"


def build():
    cells = layout()
    check(cells)
    with open(os.path.join(DATA, "level1"), "w", newline="\n") as f:
        f.write(text(cells))
    return cells
