"""The playing screen's own marks: the sign over a paused map and the digits
of the group count on the HUD's portrait."""

from .common import SILK, Canvas, save_png, save_sprite

PAUSED_W, PAUSED_H = 260, 78
COUNT_W, COUNT_H = 9, 13


def paused():
    c = Canvas(PAUSED_W, PAUSED_H)
    c.rrect(0, 0, PAUSED_W, PAUSED_H, 8, fill=(228, 232, 214, 235))
    c.rrect(2, 2, PAUSED_W - 2, PAUSED_H - 2, 6.5, fill=(12, 22, 18, 235))
    c.text(PAUSED_W / 2, 32, "PAUSED", 34, SILK, stroke=1, stroke_fill=(0, 0, 0))
    c.text(PAUSED_W / 2, 62, "P or Pause to play on", 12, (170, 196, 180), bold=False)
    return c.image()


def count_digit(txt):
    c = Canvas(COUNT_W, COUNT_H)
    c.text(COUNT_W / 2, COUNT_H / 2 + 0.5, txt, 12, (255, 255, 255), mono=True, stroke=1,
           stroke_fill=(0, 0, 0))
    return c.image()


def build():
    save_png(paused(), "paused.png")
    # Frames 0 to 9 show their digit, frame 10 the times sign before them.
    save_sprite("group_digits", [count_digit(str(n)) for n in range(10)] + [count_digit("x")])
