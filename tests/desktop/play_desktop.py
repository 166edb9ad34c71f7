#!/usr/bin/env python3
"""A whole game played in a real window, as a desktop player plays it: on a virtual X display
(Xvfb) with a window manager (openbox), the real canopy-dash is driven with the keyboard only
(xdotool key presses sent to its window), then with a game controller only (the input script's
virtual pad, which reaches the game through SDL's controller layer). Each game goes menu -> run ->
death -> PLAY AGAIN -> pause -> MAIN MENU -> shop -> buy -> select -> quit, and the test follows
it through the trace: the states, the focus moving, the buttons pressed and the store's writes.

Usage: play_desktop.py CANOPY_DASH_EXECUTABLE keyboard|controller
Exits 77 (skipped) with a message when Xvfb, xdotool or openbox is not installed.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SEED_STORE = {"format": 1, "values": {"firstStart": 1, "audio": 1, "tutorial": 1, "totalCoins": 1000,
                                      "highscore": 100000}}


class Failure(Exception):
    pass


class Trace:
    """Reads the trace the game writes a line a frame, as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.lines = []
        self.state = None

    def poll(self):
        if not os.path.exists(self.path):
            return
        with open(self.path, "r", encoding="utf-8", errors="replace") as f:
            f.seek(self.offset)
            data = f.read()
            self.offset = f.tell()
        data = self.partial + data
        parts = data.split("\n")
        self.partial = parts.pop()
        for p in parts:
            if not p.strip():
                continue
            j = json.loads(p)
            self.lines.append(j)
            if "state" in j and j["state"]:
                self.state = j["state"]

    def find(self, pred, since=0):
        for i in range(since, len(self.lines)):
            if pred(self.lines[i]):
                return i
        return None


class Game:
    def __init__(self, exe, tmp, display, extra_args):
        self.tmp = tmp
        data = os.path.join(tmp, "data")
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "store.json"), "w") as f:
            json.dump(SEED_STORE, f)
        self.trace = Trace(os.path.join(tmp, "trace.jsonl"))
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.setdefault("XDG_RUNTIME_DIR", "/tmp")
        self.log = open(os.path.join(tmp, "game.log"), "w")
        self.proc = subprocess.Popen([exe, "--seed", "1", "--data-dir", data, "--width", "900", "--height", "600",
                                      "--no-adverts", "--trace", self.trace.path] + extra_args,
                                     env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.display = display
        self.mark = 0

    def wait(self, what, pred, limit=60.0):
        """Waits for a trace line after the last one waited for; returns it."""
        end = time.time() + limit
        while time.time() < end:
            self.trace.poll()
            i = self.trace.find(pred, self.mark)
            if i is not None:
                self.mark = i + 1
                return self.trace.lines[i]
            if self.proc.poll() is not None:
                raise Failure(f"the game ended (code {self.proc.returncode}) while waiting for {what}")
            time.sleep(0.05)
        raise Failure(f"no {what} within {limit:.0f} s (state {self.trace.state})")

    def wait_state(self, *names, limit=60.0):
        return self.wait("state " + " or ".join(names), lambda j: j.get("state") in names and "pos" in j, limit)

    def wait_focus(self, button, limit=10.0):
        return self.wait("focus on " + button, lambda j: j.get("event") == "focus" and j["button"] == button, limit)

    def wait_press(self, button, limit=10.0):
        return self.wait("a press of " + button, lambda j: j.get("event") == "press" and j["button"] == button, limit)

    def wait_store(self, key, value, limit=10.0):
        return self.wait(f"{key} = {value} stored",
                         lambda j: j.get("event") == "store" and j["key"] == key and j["value"] == value, limit)

    def focused(self):
        self.trace.poll()
        for j in reversed(self.trace.lines):
            if j.get("event") == "focus":
                return j["button"]
        return ""

    def finish(self, limit=20.0):
        try:
            return self.proc.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not quit after Yes to the quit question")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def xdo(display, *args):
    subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def keyboard_game(game):
    out = subprocess.run(["xdotool", "search", "--sync", "--name", "Canopy Dash"], capture_output=True, text=True,
                         env=dict(os.environ, DISPLAY=game.display), timeout=30)
    window = out.stdout.split()[0] if out.stdout.split() else None
    if not window:
        raise Failure("no window named Canopy Dash")
    xdo(game.display, "windowactivate", "--sync", window)

    def key(name):
        xdo(game.display, "key", "--window", window, name)

    def focus_to(button, step_key="Tab", tries=12):
        for _ in range(tries):
            if game.focused() == button:
                return
            key(step_key)
            time.sleep(0.25)
        raise Failure(f"{step_key} never brought the focus to {button} (it is on {game.focused()})")

    game.wait_state("OnOpeningScene")
    game.wait_focus("Canvas/MenuPanel/PlayButton")
    key("Return")
    game.wait_press("Canvas/MenuPanel/PlayButton")
    game.wait_state("OnGameRunning")
    game.wait_state("onGameOver", limit=90)  # nobody steers: the runner runs into something
    game.wait_state("OnVillainCheer", "OnHighScore")
    end = game.trace.state
    panel = "VillainCheerPanel" if end == "OnVillainCheer" else "HighScorePanel"
    game.wait_focus(f"Canvas/{panel}/PlayAgainButton")
    key("space")
    game.wait_press(f"Canvas/{panel}/PlayAgainButton")
    game.wait_state("OnGameRunning")
    time.sleep(1.0)
    key("Escape")
    game.wait_state("onPauseGame")
    game.wait_focus("Canvas/PausePanel/ResumeButton")
    focus_to("Canvas/PausePanel/MenuButton", "Down")
    key("Return")
    game.wait_state("OnOpeningScene")
    focus_to("Canvas/MenuPanel/ShopButton", "Tab")
    key("Return")
    game.wait_press("Canvas/MenuPanel/ShopButton")
    time.sleep(0.5)
    focus_to("Canvas/ShopPanel/Characters/Rosa/BuyButton", "Right")
    key("Return")
    game.wait_focus("Canvas/DialogPanel/Box/NoButton")
    focus_to("Canvas/DialogPanel/Box/YesButton", "Left")
    key("Return")
    game.wait_store("character1_unlocked", 1)
    game.wait_focus("Canvas/ShopPanel/Characters/Rosa/BuyButton")  # back where it was
    key("Return")
    game.wait_focus("Canvas/DialogPanel/Box/NoButton")
    focus_to("Canvas/DialogPanel/Box/YesButton", "Left")
    key("Return")
    game.wait_store("selected_character", 1)
    time.sleep(0.5)
    key("Escape")
    game.wait_press("Canvas/ShopPanel/CloseButton")
    game.wait_focus("Canvas/MenuPanel/PlayButton")
    time.sleep(0.3)
    key("Escape")
    game.wait_focus("Canvas/DialogPanel/Box/NoButton")
    focus_to("Canvas/DialogPanel/Box/YesButton", "Left")
    key("Return")


def controller_script(path):
    """The controller game as an input script on the game's clock: only `pad` lines."""
    lines = [
        "0.5 pad attach",
        "1.5 pad tap A",          # PLAY
        "4.0 pad stick 0 -1",     # a flick down: roll
        "4.3 pad stick 0 0",
        "5.0 pad tap Right",      # the d-pad: a lane to the right
        "7.0 pad tap Left",       # and back: the middle lane meets something soonest
        # nobody steers now: the runner runs into something
        "22.0 pad tap A",         # PLAY AGAIN
        "26.0 pad tap Start",     # pause
        "27.0 pad tap Down",
        "27.5 pad tap Down",      # MAIN MENU
        "28.0 pad tap A",
        "30.0 pad detach",        # pulled out and plugged in again on the menu
        "30.5 pad attach",
        "32.5 pad tap Right",     # from PLAY, the last button, round to SHOP, the first
        "33.0 pad tap A",
        "34.5 pad tap Right",     # ROSA
        "35.0 pad tap A",
        "36.0 pad tap Left",      # Yes
        "36.5 pad tap A",
        "37.5 pad tap A",         # ROSA again: select
        "38.5 pad tap Left",
        "39.0 pad tap A",
        "40.0 pad tap B",         # BACK
        "41.5 pad tap B",         # the quit question
        "42.5 pad tap Left",
        "43.0 pad tap A",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def controller_game(game):
    game.wait_state("OnOpeningScene")
    game.wait_press("Canvas/MenuPanel/PlayButton", limit=20)
    game.wait_state("OnGameRunning")
    game.wait_state("onGameOver", limit=60)
    game.wait_state("OnVillainCheer", "OnHighScore")
    game.wait("a press of PLAY AGAIN", lambda j: j.get("event") == "press" and j["button"].endswith("PlayAgainButton"),
              limit=30)
    game.wait_state("OnGameRunning")
    game.wait_state("onPauseGame", limit=20)
    game.wait_press("Canvas/PausePanel/MenuButton", limit=20)
    game.wait_state("OnOpeningScene")
    game.wait("the pad connected again", lambda j: j.get("event") == "log" and "Game controller connected" in j["text"],
              limit=20)
    game.wait_press("Canvas/MenuPanel/ShopButton", limit=20)
    game.wait_store("character1_unlocked", 1, limit=20)
    game.wait_store("selected_character", 1, limit=20)
    game.wait_press("Canvas/ShopPanel/CloseButton", limit=20)
    game.wait_press("Canvas/DialogPanel/Box/YesButton", limit=20)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("keyboard", "controller"):
        print(__doc__)
        return 2
    exe, mode = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "openbox"):
        if not shutil.which(tool):
            print(f"SKIPPED: {tool} is not installed (scripts/setup installs it); the desktop game was not played")
            return SKIP
    tmp = tempfile.mkdtemp(prefix="canopy-desktop-")
    xvfb = wm = game = None
    try:
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        with os.fdopen(rfd) as r:
            number = r.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        display = ":" + number
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        extra = []
        if mode == "controller":
            script = os.path.join(tmp, "pad.txt")
            controller_script(script)
            extra = ["--input", script]
        game = Game(exe, tmp, display, extra)
        (keyboard_game if mode == "keyboard" else controller_game)(game)
        code = game.finish()
        if code != 0:
            raise Failure(f"the game quit with code {code}")
        print(f"{mode}: the whole game was played and the game quit with code 0")
        return 0
    except Failure as e:
        print(f"FAILED ({mode}): {e}")
        if game:
            game.close()
            events = [j for j in game.trace.lines if j.get("event") in ("focus", "press", "store")]
            print("--- the last focus, press and store events ---")
            for j in events[-12:]:
                print(f"  {j['t']:8.2f} {j['event']} {j.get('button', j.get('key', ''))} {j.get('value', '')}")
            with open(os.path.join(tmp, "game.log")) as f:
                print("--- the game's output ---\n" + f.read()[-4000:])
        return 1
    finally:
        if game:
            game.close()
        for p in (wm, xvfb):
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
