"""Times the web build's frames in headless chromium: a minute of level1's
playing screen with its oxygens hunting in view. Prints the median and the
99th percentile of the passes that drew, and the game's "too slow" lines.

usage: frames.py SITE PLAY_X PLAY_Y [SECONDS]"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import walk  # noqa: E402


def main():
    site, play = sys.argv[1], (int(sys.argv[2]), int(sys.argv[3]))
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60
    scratch = tempfile.mkdtemp(prefix="web-frames-", dir=os.environ.get("TMPDIR"))
    server = walk.serve(site)
    browser = cdp.Browser(scratch)
    try:
        w = walk.Walk(browser, scratch)
        b = browser
        b.call("Page.navigate", url="http://127.0.0.1:%d/" % server.server_address[1])
        b.wait_for("click to start", lambda: b.evaluate(
            "document.getElementById('status').textContent") == "Click to start")
        b.click(*b.evaluate("[innerWidth / 2, innerHeight / 2]"))
        w.wait_states(1)
        b.press("Escape")
        w.wait_states(2)
        w.still("menu")
        w.click(*play)
        w.wait_states(3)
        b.press("Space")
        w.wait_states(4)
        w.settled("game")
        b.evaluate("Module.frameTimes = []")
        # Down the board, where the oxygens gather and hunt.
        b.key("keyDown", "ArrowDown")
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            b.pump(0.5)
            if time.monotonic() > end - seconds + 3:
                b.key("keyUp", "ArrowDown")
        times = b.evaluate("Module.frameTimes")
        slow = sum(1 for _, t in b.console if "too slow" in t)
        times.sort()
        p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
        print("browser: %d drawn frames in %.0f s: median %.3f ms, p99 %.3f ms, "
              "%d 'Game running too slow' lines" % (
                  len(times), seconds, statistics.median(times), p99, slow))
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
