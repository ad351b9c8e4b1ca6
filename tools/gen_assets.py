#!/usr/bin/python3
"""Regenerates every file under data/ (and the desktop icons) from code.

Run from anywhere:  /usr/bin/python3 tools/gen_assets.py [--no-audio]

Pictures use Pillow, sounds are synthesised here and encoded with oggenc
and lame. A rerun writes byte-identical files.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the tree clean of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assets import audio, level, marks, screens, signs, sprites, tiles  # noqa: E402
from assets.common import DATA  # noqa: E402


def main(argv):
    os.makedirs(DATA, exist_ok=True)
    tiles.build()
    sprites.build()
    signs.build()
    screens.build()
    marks.build()
    level.build()
    if "--no-audio" not in argv:
        audio.build()
    print("assets written to", DATA)


if __name__ == "__main__":
    main(sys.argv[1:])
