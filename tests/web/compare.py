"""Compares the browser's pictures of the walk with the desktop's.

usage: compare.py BROWSER_SHOTS DESKTOP_SHOTS NAME[:moving] ...
A still screen must match pixel for pixel within 2 levels of each channel.
On a screen whose units move (NAME:moving), each side has two pictures
(NAME.png, NAME-later.png, and maybe more NAME-later*.png); a pixel may
differ more only where it moves on
either side, or within 2 pixels of that. Prints each screen's figures; fails on any other difference."""

import glob
import os
import sys

from PIL import Image, ImageChops, ImageFilter

LEVELS = 2


def load(folder, name):
    return Image.open(os.path.join(folder, name + ".png")).convert("RGB")


def mask_over(difference):
    """Where any channel of a difference picture is over LEVELS."""
    return difference.point(lambda v: 255 if v > LEVELS else 0).convert("L").point(
        lambda v: 255 if v else 0)


def over(a, b):
    channels = ImageChops.difference(a, b).split()
    m = mask_over(channels[0])
    for c in channels[1:]:
        m = ImageChops.lighter(m, mask_over(c))
    return m


def later_moves(first, folder, name):
    """Where the later pictures of a side (NAME-later*.png) differ from its first."""
    m = None
    for f in sorted(glob.glob(os.path.join(folder, glob.escape(name) + "-later*.png"))):
        d = over(first, Image.open(f).convert("RGB"))
        m = d if m is None else ImageChops.lighter(m, d)
    return m


def count(mask):
    return mask.histogram()[255]


def main():
    web, desk = sys.argv[1], sys.argv[2]
    failed = False
    for spec in sys.argv[3:]:
        name, _, kind = spec.partition(":")
        a, b = load(web, name), load(desk, name)
        if a.size != b.size:
            print("  FAIL %s: %s in the browser, %s on the desktop" % (name, a.size, b.size))
            failed = True
            continue
        peak = max(hi for lo, hi in ImageChops.difference(a, b).getextrema())
        wrong = over(a, b)
        moving = 0
        if kind == "moving":
            # A unit's picture between its two looks (another step of its
            # animation) may reach a pixel or two past where it moved.
            moves = ImageChops.lighter(later_moves(a, web, name), later_moves(b, desk, name))
            moves = moves.filter(ImageFilter.MaxFilter(5))
            moving = count(ImageChops.multiply(wrong, moves))
            wrong = ImageChops.subtract(wrong, moves)
        bad = count(wrong)
        print("  %s %s: largest difference %d levels; %d pixels over %d%s" % (
            "FAIL" if bad else "ok", name, peak, bad, LEVELS,
            ", %d more where units move" % moving if kind == "moving" else ""))
        failed = failed or bad > 0
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
