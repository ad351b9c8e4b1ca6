"""The browser walk: serves the web build, plays it in headless chromium as
a player would (intro, menu, Play, the story, the playing screen, a scroll
with held arrows, a command key, Escape to the menu, Exit) and keeps a
picture of each screen that stands still, for comparing with the desktop.

usage: walk.py SITE SHOTS PLAY_X PLAY_Y EXIT_X EXIT_Y
Waits poll what the game reports (its screen switches, its canvas), with
generous limits; nothing depends on how fast the machine is."""

import base64
import functools
import hashlib
import http.server
import io
import json
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402


def fail(text):
    raise SystemExit("FAIL: " + text)


def ok(text):
    print("  ok: " + text, flush=True)


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every run loads the build it was given.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(site):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietFiles, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def changed_share(a, b):
    """The share of pixels that differ between two pictures (data URLs)."""
    one, two = (Image.open(io.BytesIO(base64.b64decode(p.split(",", 1)[1]))).convert("RGB")
                for p in (a, b))
    box = ImageChops.difference(one, two).convert("L").point(lambda v: 255 if v else 0)
    return box.histogram()[255] / float(one.size[0] * one.size[1])


class Walk:
    def __init__(self, browser, shots):
        self.b = browser
        self.shots = shots

    def states(self):
        return sum(1 for _, text in self.b.console if text.startswith("Set state as: "))

    def wait_states(self, n):
        self.b.wait_for("screen switch %d" % n, lambda: self.states() >= n)
        if self.states() > n:
            fail("%d screen switches, expected %d" % (self.states(), n))

    def picture(self):
        return self.b.evaluate("document.getElementById('game').toDataURL('image/png')")

    def at(self, x, y):
        """Page coordinates of a point of the game's 800 x 600 picture."""
        r = self.b.evaluate("(function () { var r = document.getElementById('game')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        return r[0] + (x + 0.5) * r[2] / 800, r[1] + (y + 0.5) * r[3] / 600

    def click(self, x, y):
        self.b.click(*self.at(x, y))

    def press(self, name):
        """A key, with the pointer resting in the middle of the picture (off
        the menu's buttons), as the desktop walk sends its keys."""
        self.b.mouse("mouseMoved", *self.at(400, 300))
        self.b.press(name)

    def pause(self, on):
        self.b.evaluate("Module.%s()" % ("pauseMainLoop" if on else "resumeMainLoop"))

    def still(self, name, paused=False):
        """Waits until the picture has stood for over a second of the game's
        time and keeps it as NAME.png. A screen that moves on by itself is
        looked at paused: the game runs 0.2 s between two looks."""
        ran, last, since = 0.0, None, time.monotonic()
        for _ in range(600):
            if paused:
                self.pause(False)
                self.b.pump(0.2)
                self.pause(True)
                ran += 0.2
            else:
                self.b.pump(0.2)
                ran = time.monotonic() - since
            now = self.picture()
            if now == last:
                if ran > 1.2:
                    if paused:
                        self.pause(False)
                    path = os.path.join(self.shots, name + ".png")
                    with open(path, "wb") as f:
                        f.write(base64.b64decode(now.split(",", 1)[1]))
                    return now
            else:
                last, ran, since = now, 0.0, time.monotonic()
        fail("the %s screen never stood still" % name)

    def settled(self, name):
        """For a screen whose units move: two pictures 0.3 s of the game's time
        apart, once the fades are over (a fade changes every pixel, moving
        units only small patches), kept as NAME.png and NAME-later.png; what
        differs between them is what moves. It starts looking 2.5 s after
        the switch was seen: before that, the black between two fades may
        stand still."""
        self.b.pump(2.5)
        self.pause(True)
        first = self.picture()
        for _ in range(200):
            self.pause(False)
            self.b.pump(0.3)
            self.pause(True)
            later = self.picture()
            if changed_share(first, later) < 0.1:
                break
            first = later
        else:
            fail("the %s screen still changes everywhere" % name)
        self.pause(False)
        for suffix, data in (("", first), ("-later", later)):
            with open(os.path.join(self.shots, name + suffix + ".png"), "wb") as f:
                f.write(base64.b64decode(data.split(",", 1)[1]))
        return first

    def region(self, x, y, w, h):
        """The bytes of one area of the picture, as a short digest."""
        return self.b.evaluate(
            "(function () { var d = document.getElementById('game').getContext('2d')"
            ".getImageData(%d, %d, %d, %d).data, h = 0; for (var i = 0; i < d.length; i++)"
            " h = (h * 31 + d[i]) | 0; return h; })()" % (x, y, w, h))

    def changes_from(self, picture, what):
        self.b.wait_for(what, lambda: self.picture() != picture)


def check_missing(browser, site, scratch, missing, expected):
    """The page tells the player when a part of the game cannot load."""
    site = os.path.abspath(site)
    part = os.path.join(scratch, "without-" + missing)
    os.makedirs(part)
    for name in os.listdir(site):
        if name != missing:
            os.symlink(os.path.join(site, name), os.path.join(part, name))
    server = serve(part)
    try:
        browser.call("Page.navigate", url="http://127.0.0.1:%d/" % server.server_address[1])
        def status():
            text = browser.evaluate("document.getElementById('status').textContent")
            return text if expected in text else None
        said = browser.wait_for("the page to say that %s is missing" % missing, status)
        ok("without %s the page says: %s" % (missing, said))
    finally:
        server.shutdown()
    browser.errors.clear()
    browser.console.clear()


def main():
    site, shots = sys.argv[1], sys.argv[2]
    play = (int(sys.argv[3]), int(sys.argv[4]))
    exit_at = (int(sys.argv[5]), int(sys.argv[6]))
    os.makedirs(shots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="web-walk-", dir=os.environ.get("TMPDIR"))
    server = serve(site)
    browser = cdp.Browser(scratch)
    try:
        walk = Walk(browser, shots)
        b = browser
        check_missing(b, site, scratch, "tarvelin.data", "could not")
        check_missing(b, site, scratch, "tarvelin.wasm", "could not")
        t0 = time.monotonic()
        b.call("Page.navigate", url="http://127.0.0.1:%d/" % server.server_address[1])
        b.wait_for("the page", lambda: b.evaluate("document.readyState") == "complete")
        b.wait_for("click to start", lambda: b.evaluate(
            "document.getElementById('status').textContent") == "Click to start")
        ready = time.monotonic() - t0
        if b.evaluate("!!(window.SDL && SDL.music && SDL.music.audio)"):
            fail("music started before the player's click")
        b.click(*b.evaluate("[innerWidth / 2, innerHeight / 2]"))
        walk.wait_states(1)
        b.wait_for("the first picture", lambda: b.evaluate(
            "(function () { var c = document.getElementById('game').getContext('2d')"
            ".getImageData(400, 300, 1, 1).data; return c[0] + c[1] + c[2] > 0; })()"))
        first = time.monotonic() - t0
        ok("page ready in %.2f s, first picture %.2f s after the page load (click included)"
           % (ready, first))
        focused = b.evaluate("document.activeElement && document.activeElement.id")
        if focused != "game":
            fail("the keyboard focus is on %r, not the game" % focused)
        audio = b.evaluate("JSON.stringify({context: SDL.audioContext ? SDL.audioContext.state : null,"
                           " music: !!(SDL.music.audio && !SDL.music.audio.paused)})")
        audio = json.loads(audio)
        if audio != {"context": "running", "music": True}:
            fail("sound after the click: %s" % audio)
        ok("after the click the audio context runs and the music plays; the game has the focus")

        walk.still("intro", paused=True)
        if walk.states() != 1:
            fail("the menu came before the intro stood still")
        walk.press("Escape")
        walk.wait_states(2)
        menu = walk.still("menu")
        walk.click(*play)
        walk.wait_states(3)
        walk.press("Space")
        walk.wait_states(4)
        game = walk.settled("game")
        ok("intro, menu, Play, the story skipped, the playing screen")

        # Arrows held scroll the map; the page itself stays where it is.
        b.key("keyDown", "ArrowRight")
        b.key("keyDown", "ArrowDown")
        walk.changes_from(game, "the map to scroll")
        b.pump(0.5)
        b.key("keyUp", "ArrowRight")
        b.key("keyUp", "ArrowDown")
        scrolled = walk.settled("game-scrolled")
        if scrolled == game:
            fail("held arrows did not scroll")
        page = b.evaluate("[scrollX, scrollY]")
        if page != [0, 0]:
            fail("the arrows scrolled the page to %s" % page)
        # The three command buttons of the HUD: G lights the gather one.
        commands = (605, 90, 195, 65)
        before = walk.region(*commands)
        b.press("g")
        b.wait_for("G to light the gather command", lambda: walk.region(*commands) != before)
        walk.settled("game-gather")
        ok("held arrows scroll the map and not the page; G takes the gather command")

        walk.press("Escape")
        walk.wait_states(5)
        walk.still("menu-again")
        walk.click(*exit_at)
        b.wait_for("the game to close", lambda: any(t == "Game closed~!" for _, t in b.console))
        b.wait_for("the page to say so", lambda: "ended" in b.evaluate(
            "document.getElementById('status').textContent"))
        ok("Escape back to the menu, Exit closes the game and the page says so")
        b.pump(0.5)
        if b.errors:
            fail("the browser console has errors: %s" % b.errors)
        noisy = [t for kind, t in b.console if "too slow" in t]
        ok("the console has no errors (%d lines, %d 'too slow')" % (len(b.console), len(noisy)))
        if menu is None:
            fail("no menu")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
