"""A small client of the browser's DevTools protocol: Debian's chromium,
headless, on a private profile, spoken to over its WebSocket."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise SystemExit("no chromium on PATH (tools/setup.sh test installs Debian's)")


class Browser:
    """One headless chromium and the page it shows. Console lines, errors and
    exceptions are collected as they arrive."""

    def __init__(self, scratch, width=1024, height=768):
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=scratch)
        args = [find_chromium(), "--headless=new", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--no-default-browser-check",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio",
                "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        # Chromium refuses to start as root without this; players are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(scratch, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 120
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("chromium did not start (see chromium.log)")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []      # (type, text)
        self.errors = []       # texts of exceptions and console errors
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Page.enable")

    def _event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
            if params["type"] == "error":
                self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.errors.append(d.get("exception", {}).get("description") or d.get("text"))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"] + " " + params["entry"].get("url", ""))

    def call(self, method, **params):
        self.next_id += 1
        me = self.next_id
        self.ws.send(json.dumps({"id": me, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == me:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def pump(self, seconds=0.05):
        """Takes the events that arrived, waiting at most the given time."""
        self.ws.settimeout(seconds)
        try:
            while True:
                self._event(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(120)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, what, predicate, limit=120):
        """Polls predicate (events taken between polls) until it holds."""
        deadline = time.monotonic() + limit
        while True:
            self.pump()
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise SystemExit("FAIL: waited %d s for %s" % (limit, what))

    def mouse(self, kind, x, y, button="left"):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    KEYS = {"Escape": (27, "Escape"), "ArrowLeft": (37, "ArrowLeft"),
            "ArrowUp": (38, "ArrowUp"), "ArrowRight": (39, "ArrowRight"),
            "ArrowDown": (40, "ArrowDown"), "Space": (32, "Space"), "Enter": (13, "Enter")}

    def key(self, kind, name):
        if name in self.KEYS:
            code, dom_code = self.KEYS[name]
            key = " " if name == "Space" else name
            text = ""
        else:  # a letter
            code, dom_code, key, text = ord(name.upper()), "Key" + name.upper(), name, name
        params = dict(type=kind, key=key, code=dom_code, windowsVirtualKeyCode=code,
                      nativeVirtualKeyCode=code)
        if kind == "keyDown" and text:
            params["text"] = text
        self.call("Input.dispatchKeyEvent", **params)

    def press(self, name):
        self.key("keyDown", name)
        self.key("keyUp", name)

    def canvas_png(self, path):
        """The game's 800 x 600 picture as it is between two frames."""
        data = self.evaluate("document.getElementById('game').toDataURL('image/png')")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data.split(",", 1)[1]))

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
            self.log.close()
