#!/usr/bin/env python3
"""A new player's first game, with the real mouse and keyboard (xdotool) on the game's window.

It reads the game's trace as the game writes it (--trace FILE --trace-view 1): "scene" events
say which screen is up, "button" events where each button is on the screen (a person looks; the
script reads where the game drew them), "view" events where the ball is and how the camera sees
the table (the match is played by scripts/mouse_match.py's player).

The steps: the start-up screen, then the menu; Start, a difficulty, a country; a locked
opponent (nothing happens), then the first one; in the match serve, return and win or lose
points (with --misses-after N the player lets the ball go after N returns in a rally, so that
points stay short); Escape pauses in the first rally the mouse returns (the pause panel opens
and the game's time stands still), Resume plays on; after --points N (first side to N) Escape
and Home leave the match, or with --points 0 the match is played to its end and the result
panel's Home leads out (after closing the host's advert); back in the menu, Escape asks whether
to quit and Yes ends the game. A screenshot of the X screen is kept at each step.

Each failed check stops the run with one line "first-game: FAILED: ..." and exit status 1.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mouse_match  # noqa: E402  (the match player and the mouse)

# A panel counts as settled when its buttons have not moved for this long and this many frames.
SETTLE_SECONDS = 0.3
SETTLE_FRAMES = 5


class Failed(Exception):
    pass


class Screen:
    """Screenshots of the X screen (the root window) as PNG files, through libX11 itself."""

    class XImage(ctypes.Structure):
        _fields_ = [
            ("width", ctypes.c_int),
            ("height", ctypes.c_int),
            ("xoffset", ctypes.c_int),
            ("format", ctypes.c_int),
            ("data", ctypes.c_void_p),
            ("byte_order", ctypes.c_int),
            ("bitmap_unit", ctypes.c_int),
            ("bitmap_bit_order", ctypes.c_int),
            ("bitmap_pad", ctypes.c_int),
            ("depth", ctypes.c_int),
            ("bytes_per_line", ctypes.c_int),
            ("bits_per_pixel", ctypes.c_int),
            ("red_mask", ctypes.c_ulong),
            ("green_mask", ctypes.c_ulong),
            ("blue_mask", ctypes.c_ulong),
        ]

    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        os.makedirs(folder, exist_ok=True)
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x.XGetImage.restype = ctypes.POINTER(Screen.XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(Screen.XImage)]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise Failed("cannot open the X display for screenshots")
        self.root = x.XDefaultRootWindow(self.display)

    def shot(self, name):
        x = self.x
        u = [ctypes.c_uint() for _ in range(4)]
        other_root, ix, iy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        x.XGetGeometry(self.display, self.root, ctypes.byref(other_root), ctypes.byref(ix),
                       ctypes.byref(iy), *[ctypes.byref(v) for v in u])
        w, h = u[0].value, u[1].value
        img = x.XGetImage(self.display, self.root, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            raise Failed("cannot read the X screen for a screenshot")
        im = img.contents
        try:
            if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
                raise Failed(f"screenshots need a 24-bit screen (got {im.bits_per_pixel} bits)")
            raw = ctypes.string_at(im.data, im.bytes_per_line * h)
            stride = im.bytes_per_line
        finally:
            x.XDestroyImage(img)
        rows = []
        for r in range(h):
            line = raw[r * stride : r * stride + w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(b"\x00" + bytes(rgb))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
        self.count += 1
        path = os.path.join(self.folder, f"{self.count:02d}-{name}.png")
        with open(path, "wb") as f:
            f.write(png)
        return path


class NewPlayer(mouse_match.Player):
    """The match player of mouse_match; with `misses_after` N it lets the ball go by after its
    N-th return of a rally, as a new player would, so that rallies stay short."""

    def __init__(self, mouse, points_target, log, misses_after):
        super().__init__(mouse, points_target, log)
        self.misses_after = misses_after
        self.rally_returns = 0

    def on_event(self, ev, now):
        super().on_event(ev, now)
        kind = ev.get("ev")
        if kind == "setup":
            self.rally_returns = 0
        elif kind == "hit" and ev.get("by") == "player":
            self.rally_returns += 1

    def act(self, now, dt):
        view = self.last_view
        if (self.misses_after and self.rally_returns >= self.misses_after and view
                and view.has_ball and self.state == "inGame" and self.last_hit_by == "enemy"):
            # Well to the side of the ball's line, finger still down.
            bx = view.ball[0]
            self.put_paddle(view, bx - 0.8 if bx > 0 else bx + 0.8, mouse_match.HIT_Z, 4.0, dt)
            self.mouse.press()
            return
        super().act(now, dt)


class Game:
    """What the trace says of the running game, read as it is written."""

    def __init__(self, trace, pid, log):
        self.trace = trace
        self.pid = pid
        self.log = log
        self.file = None
        self.partial = ""
        self.events = []
        self.scene = None
        self.buttons = {}  # path -> (x, y, w, h, top), pixels from the bottom left
        self.pending = None  # the buttons being read after a "buttons" event
        self.buttons_at = 0.0  # when the buttons last changed (monotonic)
        self.buttons_frame = 0  # and at which frame
        self.view = None
        self.listener = None  # also gets every event (the match player)

    def alive(self):
        return os.path.exists(f"/proc/{self.pid}") and not self._zombie()

    def _zombie(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().split(") ")[-1].startswith("Z")
        except OSError:
            return True

    def pump(self):
        """Reads what the game wrote since the last call; the number of new events."""
        if self.file is None:
            if not os.path.exists(self.trace):
                return 0
            self.file = open(self.trace, "r")
        n = 0
        now = time.monotonic()
        while True:
            chunk = self.file.readline()
            if not chunk:
                return n
            self.partial += chunk
            if not self.partial.endswith("\n"):
                continue
            line, self.partial = self.partial, ""
            try:
                ev = json.loads(line)
            except ValueError:
                continue
            n += 1
            self.events.append(ev)
            kind = ev.get("ev")
            if kind == "scene":
                self.scene = ev["name"]
            elif kind == "buttons":
                self.pending = {}
                self.pending_n = ev["n"]
                self.buttons_frame = ev["frame"]
                if self.pending_n == 0:
                    self._buttons_done(now)
            elif kind == "button" and self.pending is not None:
                self.pending[ev["path"]] = (ev["x"], ev["y"], ev["w"], ev["h"], ev["top"])
                if len(self.pending) >= self.pending_n:
                    self._buttons_done(now)
            elif kind == "view":
                self.view = ev
            if self.listener:
                self.listener(ev, now)

    def frame(self):
        return self.view["frame"] if self.view else 0

    def _buttons_done(self, now):
        self.buttons, self.pending = self.pending, None
        self.buttons_at = now

    def find_button(self, name):
        """The button named by `name` that takes a press at its middle: "Panel/Btn" is a
        button "Btn" anywhere under "Panel"."""
        want = name.split("/")
        for path, b in self.buttons.items():
            parts = path.split("/")
            if parts[-1] != want[-1] or not b[4]:
                continue
            rest = iter(parts[:-1])
            if all(w in rest for w in want[:-1]):  # the panels in order
                return path, b
        return None

    def since(self, index, kind, **fields):
        """The events of `kind` (with those field values) from event number `index` on."""
        return [e for e in self.events[index:]
                if e.get("ev") == kind and all(e.get(k) == v for k, v in fields.items())]


class FirstGame:
    def __init__(self, args, log):
        self.args = args
        self.log = log
        self.game = Game(args.trace, args.pid, log)
        self.mouse = mouse_match.Mouse(args.window)
        self.screen = Screen(args.shots)
        self.lang = "CN" if args.lang == "zh" else "EN"
        self.player = None
        self.playing = False

    # --- waiting and looking --------------------------------------------------------------
    def wait(self, what, pred, timeout):
        """Reads the trace (and plays, during the match) until pred() holds."""
        deadline = time.monotonic() + timeout
        last = time.monotonic()
        while True:
            n = self.game.pump()
            got = pred()
            if got:
                return got
            now = time.monotonic()
            if self.playing and n and self.player:
                self.player.act(now, min(now - last, 0.1))
                last = now
            if now > deadline:
                raise Failed(f"{what} (waited {timeout:g} s)")
            if not self.game.alive():
                raise Failed(f"{what}: the game has stopped")
            if not n:
                time.sleep(0.002)

    def pause_for(self, seconds):
        end = time.monotonic() + seconds
        self.wait("", lambda: time.monotonic() >= end, seconds + 5)

    def wait_scene(self, name, timeout):
        self.wait(f"the scene {name} did not open", lambda: self.game.scene == name, timeout)
        self.log(f"scene {name}")

    def wait_button(self, suffix, timeout=10):
        """A button on top of its panel, the panel at rest (a person waits for the slide)."""

        def ready():
            game = self.game
            hit = game.find_button(suffix)
            settled = (time.monotonic() - game.buttons_at > SETTLE_SECONDS
                       and game.frame() - game.buttons_frame >= SETTLE_FRAMES)
            return hit if hit and settled else None

        return self.wait(f"no button {suffix} on the screen", ready, timeout)

    def to_window(self, rect):
        x, y, w, h = rect[:4]
        height = self.game.view["h"] if self.game.view else 720
        return x + w / 2, height - (y + h / 2)

    def click(self, suffix, timeout=10):
        path, b = self.wait_button(suffix, timeout)
        mark = len(self.game.events)
        wx, wy = self.to_window(b)
        self.mouse.release()
        self.mouse.move(wx, wy)
        time.sleep(0.05)
        self.mouse.press()
        # Held until the game has seen it in two frames, however slowly it draws.
        pressed = self.game.frame()
        self.wait("the game drew no frames", lambda: self.game.frame() >= pressed + 2, 10)
        self.mouse.release()
        self.log(f"clicked {path} at ({wx:.0f}, {wy:.0f})")
        return mark

    def key(self, name):
        self.mouse.release()
        self.mouse._send(f"key {name}")
        self.log(f"pressed {name}")

    def shot(self, name):
        path = self.screen.shot(name)
        self.log(f"screenshot {path}")

    # --- the steps ------------------------------------------------------------------------
    def start_up(self):
        self.wait_scene("SCENE_LOADING", 20)
        self.pause_for(1.0)  # the picture fades in
        self.shot("loading")
        self.wait_scene(f"SCENE_MAIN_{self.lang}", 10)

    def menu_to_match(self):
        self.wait_button("MainPanel/StartBtn")
        self.shot("menu")
        self.click("MainPanel/StartBtn")
        level = {"novice": "EasyBtn", "intermediate": "NormalBtn", "hard": "HardBtn"}
        self.wait_button(f"LevelPanel/{level[self.args.level]}")
        self.shot("difficulty")
        mark = self.click(f"LevelPanel/{level[self.args.level]}")
        self.wait_button(f"PlayerCountryPanel/CountryBtn{self.args.country}")
        self.shot("country")
        self.click(f"PlayerCountryPanel/CountryBtn{self.args.country}")
        self.wait_button("EnemyCountryPanel/CountryBtn1")
        self.shot("opponents")
        # A new player has only the first opponent: the second answers with its sound alone.
        mark = self.click("EnemyCountryPanel/CountryBtn2")
        self.wait("the locked opponent's button gave no sound",
                  lambda: self.game.since(mark, "sound", name="button"), 3)
        self.pause_for(0.8)
        chosen = self.game.since(mark, "prefs", key="DeduViro_oppCountry")
        if self.game.scene != f"SCENE_MAIN_{self.lang}" or chosen:
            raise Failed("the locked second opponent opened a match")
        self.log("opponent 2 is locked")
        self.click("EnemyCountryPanel/CountryBtn1")
        self.wait_scene(f"SCENE_CLASSIC_{self.lang}", 15)

    def play(self):
        """Plays the match; pauses and resumes in the first rally the mouse returns."""
        game = self.game
        self.player = NewPlayer(self.mouse, self.args.points, self.log, self.args.misses_after)
        enemy = {"x": 0.0}

        def listen(ev, now):
            if ev.get("ev") == "hit" and ev.get("by") == "enemy":
                enemy["x"] = ev.get("x", 0.0)
            self.player.enemy_x = enemy["x"]
            self.player.on_event(ev, now)

        # The events of the match so far (the scene's first state and serve set-up).
        start = max(i for i, e in enumerate(game.events) if e.get("ev") == "scene")
        for ev in game.events[start:]:
            listen(ev, time.monotonic())
        game.listener = listen
        self.playing = True
        mark = len(game.events)
        self.wait("the match did not start", lambda: self.player.state == "inGame", 10)
        self.wait("the mouse did not serve", lambda: game.since(mark, "serve", by="player"), 20)
        self.pause_for(0.2)
        self.shot("serve")
        self.wait("the mouse returned no ball (or the match ended first)",
                  lambda: game.since(mark, "hit", by="player") or self.player.done, 90)
        if self.player.done:
            raise Failed("the match ended before the mouse returned a ball")
        self.pause_for(0.25)  # the ball on its way
        self.pause_and_resume()
        self.wait("the match did not reach its end", lambda: self.player.done,
                  self.args.timeout)
        self.log(f"done: {self.player.done}; score {self.player.score[0]}-{self.player.score[1]}")

    def paused_views(self, mark):
        return [e for e in self.game.events[mark:] if e.get("ev") == "view"]

    def pause_and_resume(self):
        game = self.game
        self.playing = False
        mark = len(game.events)
        self.key("Escape")
        self.wait("Escape opened no pause panel",
                  lambda: game.since(mark, "panel", name="PausePanel"), 3)
        self.wait_button("PausePanel/ResumeBtn")
        frozen = len(game.events)
        self.wait("the game drew no frames while paused",
                  lambda: len(self.paused_views(frozen)) >= 10, 10)
        views = self.paused_views(frozen)
        if len({e["t"] for e in views}) != 1 or len({(e.get("x"), e.get("z")) for e in views}) != 1:
            raise Failed("the game's time or the ball went on while paused")
        self.log(f"paused: {len(views)} frames at game time {views[0]['t']:.2f}")
        self.shot("paused")
        mark = self.click("PausePanel/ResumeBtn")

        def moving():
            views = self.paused_views(mark)
            return len(views) >= 2 and views[-1]["t"] > views[0]["t"]

        self.wait("Resume did not start the game's time again", moving, 3)
        self.log("resumed")
        self.playing = True

    def leave_match(self):
        game = self.game
        self.playing = False
        self.mouse.release()
        if self.player.done in ("nextLevel", "gameOver"):
            panel = "PassPanel" if self.player.done == "nextLevel" else "OverPanel"
            self.wait(f"the {panel} did not open", lambda: game.since(0, "panel", name=panel), 5)
            # The first result of a run brings the host's advert: its close button after 3 s.
            self.pause_for(1.0)
            if any(p == "Advert/CloseBtn" for p in game.buttons) or game.since(
                    0, "ad", call="requestInterstitial", shown=True):
                self.shot("advert")
                self.click("Advert/CloseBtn", 8)
            self.shot("result")
            mark = self.click(f"{panel}/HomeBtn")
        else:
            mark = len(game.events)
            self.key("Escape")
            self.wait("Escape opened no pause panel",
                      lambda: game.since(mark, "panel", name="PausePanel"), 3)
            self.wait_button("PausePanel/HomeBtn")
            self.shot("paused-to-leave")
            mark = self.click("PausePanel/HomeBtn")
        self.wait_scene(f"SCENE_MAIN_{self.lang}", 15)

    def quit(self):
        game = self.game
        self.wait_button("MainPanel/StartBtn")
        self.shot("menu-again")
        self.key("Escape")
        self.wait_button("QuitPanel/YesBtn")
        self.shot("quit")
        self.click("QuitPanel/YesBtn")
        deadline = time.monotonic() + 10
        while game.alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if game.alive():
            raise Failed("Yes on the quit panel did not end the game")
        game.pump()
        self.log("the game has ended")

    # --- what the game recorded -----------------------------------------------------------
    def check_trace(self):
        ev = self.game.events
        scenes = [e["name"] for e in ev if e.get("ev") == "scene"]
        want = ["SCENE_LOADING", f"SCENE_MAIN_{self.lang}", f"SCENE_CLASSIC_{self.lang}",
                f"SCENE_MAIN_{self.lang}"]
        if scenes != want:
            raise Failed(f"scenes {scenes}, expected {want}")
        states = [e["state"] for e in ev if e.get("ev") == "state"]
        if "inGame" not in states:
            raise Failed(f"the match never went in play (states {states})")
        if self.args.points == 0 and not ({"nextLevel", "gameOver"} & set(states)):
            raise Failed(f"the match was not decided (states {states})")

        def count(kind, **f):
            return len(self.game.since(0, kind, **f))

        checks = [
            ("a serve by the player", count("serve", by="player"), 1),
            ("a return by the player", count("hit", by="player"), 1),
            ("a return by the opponent", count("hit", by="enemy"), 1),
            ("points", count("point"), self.args.points or 11),
            ("pause panels", count("panel", name="PausePanel"), 1 if self.args.points == 0 else 2),
        ]
        for what, got, least in checks:
            if got < least:
                raise Failed(f"the trace has {got} {what}, expected at least {least}")
        prefs = {(e["key"], e["value"]) for e in ev if e.get("ev") == "prefs"}
        level = {"novice": 0, "intermediate": 1, "hard": 2}[self.args.level]
        for key, value in [("DeduViro_gameLevel", level),
                           ("DeduViro_ownCountry", self.args.country),
                           ("DeduViro_oppCountry", 1)]:
            if (key, value) not in prefs:
                raise Failed(f"the choice {key} = {value} was not stored")
        ends = [e.get("reason") for e in ev if e.get("ev") == "end"]
        if ends != ["quit"]:
            raise Failed(f"the run ended with {ends}, expected one 'quit'")
        points = [e for e in ev if e.get("ev") == "point"]
        p, e = points[-1]["player"], points[-1]["enemy"]
        return (f"scenes {' > '.join(scenes)}; serves {count('serve', by='player')} by the "
                f"player; returns {count('hit', by='player')} by the player, "
                f"{count('hit', by='enemy')} by the opponent; points {len(points)} "
                f"(score {p}-{e}); pauses {count('panel', name='PausePanel')}; "
                f"screenshots {self.screen.count}")

    def run(self):
        try:
            self.start_up()
            self.menu_to_match()
            self.play()
            self.leave_match()
            self.quit()
            return self.check_trace()
        finally:
            self.mouse.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--trace", required=True, help="the game's trace file (--trace-view 1)")
    ap.add_argument("--window", required=True, help="X window id of the game")
    ap.add_argument("--pid", type=int, required=True, help="the game's process id")
    ap.add_argument("--shots", required=True, help="folder for the screenshots")
    ap.add_argument("--points", type=int, default=2, help="leave at the first to N (0: the match)")
    ap.add_argument("--misses-after", type=int, default=3,
                    help="let the ball go after N returns in a rally (0: play every ball)")
    ap.add_argument("--level", choices=["novice", "intermediate", "hard"], default="novice")
    ap.add_argument("--country", type=int, choices=range(1, 11), default=4)
    ap.add_argument("--lang", choices=["en", "zh"], default="en")
    ap.add_argument("--timeout", type=float, default=600, help="seconds for the match")
    args = ap.parse_args()

    start = time.monotonic()

    def log(msg):
        print(f"first-game: [{time.monotonic() - start:6.1f}s] {msg}", flush=True)

    try:
        summary = FirstGame(args, log).run()
    except Failed as f:
        print(f"first-game: FAILED: {f}", flush=True)
        return 1
    except (OSError, ValueError, KeyError, subprocess.SubprocessError) as f:
        print(f"first-game: FAILED: {type(f).__name__}: {f}", flush=True)
        return 1
    print(f"first-game: passed: {summary}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
