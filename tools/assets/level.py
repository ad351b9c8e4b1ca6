"""level1: a 40 x 30 board that teaches, then builds up to a hard finale.

The player starts on the west with the MCU, one electron and ten copper.
The MCU sits between decoupling capacitors, so its networks leave from the
open rows above and below it. Two component walls split the board into
three fields; their gaps are the routes east.

- The first fight: one oxygen in the middle gap, in the starting view, that
  the starting electron beats alone.
- A mine beside the base with no oxygen near it: the economy comes up in
  peace, and a fight that reaches the base reaches the gatherers.
- Four in the south-east corner of the home field: the first group, to meet
  with a few electrons at once.
- The middle field: fourteen in the north, close enough to fight as one,
  the big test; trios in the south, and a third mine in the middle.
- Behind the eastern wall: trios, and the last stand of three trios side
  by side in the south-east.

Small groups, since electrons only hit back when told to: each kill takes
an order, so what a fight costs in electrons grows with the time between a
player's orders, and faster than the group's size. Someone new to the
game wins the trios; a player much slower than that loses the big test and
then the base.

Checked below: every open tile is reachable; at the start no oxygen has
anything it would go for in sight, so a board left alone stays quiet; and
none starts within five tiles of a mine, nor in sight of a unit gathering
at one."""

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
    # Decoupling capacitors on both sides of the MCU.
    (6, 5, 14), (6, 5, 15), (6, 8, 14), (6, 8, 15),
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
SOICS = [(22, 27), (33, 3), (11, 9), (17, 17)]

# Objects: (code, x, y) at their top-left tile.
OBJECTS = [
    ("mc", 6, 14), ("e", 9, 14),
    # Mines: one beside the base, one in the middle field behind its groups.
    ("mi", 2, 17), ("mi", 24, 15),
    # The first fight: a lone oxygen in the eastern gap, in the starting view.
    ("o", 17, 14),
    # Four in the south-east corner of the home field: the first group.
    ("o", 12, 26), ("o", 13, 27), ("o", 11, 25), ("o", 13, 24),
    # Middle field: fourteen in the north, in bands close enough to fight as
    # one; trios in the south and the south-east.
    ("o", 20, 3), ("o", 21, 4), ("o", 20, 5),
    ("o", 26, 4), ("o", 27, 5), ("o", 25, 5),
    ("o", 23, 3), ("o", 23, 5), ("o", 24, 2), ("o", 22, 1), ("o", 25, 1),
    ("o", 22, 9), ("o", 23, 8), ("o", 24, 9),
    ("o", 21, 24), ("o", 22, 24), ("o", 23, 25),
    ("o", 27, 26), ("o", 28, 27), ("o", 26, 27),
    # Behind the eastern wall: trios in the north, at the middle gap and on
    # the east edge.
    ("o", 33, 6), ("o", 34, 7), ("o", 32, 7),
    ("o", 36, 2), ("o", 37, 3), ("o", 35, 3),
    ("o", 33, 13), ("o", 34, 13), ("o", 33, 14),
    ("o", 38, 10), ("o", 37, 11), ("o", 38, 12),
    # The last stand in the south-east: three trios side by side.
    ("o", 34, 19), ("o", 35, 20), ("o", 33, 20),
    ("o", 37, 23), ("o", 38, 22), ("o", 36, 24),
    ("o", 33, 26), ("o", 34, 26), ("o", 32, 27),
]

# No oxygen may start within this many tiles of a mine.
MINE_CLEARANCE = 5


def scanned(ox, oy):
    """The tiles an oxygen on (ox, oy) looks at: 5 left and up, 4 right and down."""
    return ox - 5, ox + 4, oy - 5, oy + 4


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
    taken = set()
    for code, x, y in OBJECTS:
        w, h = SIZES[code]
        for dy in range(h):
            for dx in range(w):
                if terrain[y + dy][x + dx] != 0:
                    raise ValueError("object %s at %d,%d lies on terrain" % (code, x, y))
                if (x + dx, y + dy) in taken:
                    raise ValueError("object %s at %d,%d overlaps another" % (code, x, y))
                taken.add((x + dx, y + dy))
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
    # At the start no oxygen sees anything it would attack: left alone, the
    # board stays quiet. And no mine has an oxygen close by.
    for code, ox, oy in OBJECTS:
        if code != "o":
            continue
        x0, x1, y0, y1 = scanned(ox, oy)
        for other, x, y in OBJECTS:
            if other == "o":
                continue
            w, h = SIZES[other]
            if x0 <= x + w - 1 and x <= x1 and y0 <= y + h - 1 and y <= y1:
                raise ValueError("the oxygen at %d,%d sees the %s at %d,%d" % (ox, oy, other, x, y))
            if other == "mi":
                dx = max(x - ox, ox - (x + w - 1), 0)
                dy = max(y - oy, oy - (y + h - 1), 0)
                if max(dx, dy) <= MINE_CLEARANCE:
                    raise ValueError("the oxygen at %d,%d is %d tiles from the mine at %d,%d"
                                     % (ox, oy, max(dx, dy), x, y))
                # Nor would it see a unit gathering there: the band a unit
                # gathers from reaches a tile left and up, two right and down.
                if x0 <= x + w + 1 and x - 1 <= x1 and y0 <= y + h + 1 and y - 1 <= y1:
                    raise ValueError("the oxygen at %d,%d sees where units gather at the mine at %d,%d"
                                     % (ox, oy, x, y))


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
