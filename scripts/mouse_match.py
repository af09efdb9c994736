#!/usr/bin/env python3
"""Plays the player's side of a classic match with the mouse, as a person would, through real
X events (one xdotool process fed commands on its standard input).

It watches the game's own trace as the game writes it (--trace FILE --trace-view 1): the "view"
events give the ball's position and velocity and the camera's view-projection, which is what a
person sees; serve, hit, bounce, point and state events say what happened. From these it
decides where the finger (the mouse, button held) must be and projects that place on the table
to the window's pixels the way the game's camera does.

Serves are taps: the button is held behind the ball, let go, and pressed again a little further
up the table. Returns: the paddle goes to where the ball will cross its depth and, at the
contact, sweeps sideways a little to send the ball away from the opponent.

Prints one line per point and, last, a summary line:
  mouse-match: points won W lost L; score P-E; serves S of T taps; returns R; opponent
  returns O; ended: nextLevel|gameOver|first to N|no
Exit status: 0 when the match (or the first-to-N target) was played to its end, 1 otherwise.
"""

import argparse
import json
import os
import subprocess
import sys
import time

# The game's own figures (the match scene and the paddle placement).
TOUCH_SURFACE_Y = 1.555  # top of the touch surface the finger's ray meets
PADDLE_X_SCALE = 0.9  # the paddle stands at 0.9 of the x under the finger
HIT_Z = -0.74  # the player's paddle depth
FACE_Z = HIT_Z + 0.17  # the front of its hit volume
SERVE_BACK_Z = -0.95  # where the finger waits before a tap serve
SERVE_TAP_Z = -0.62  # the tap lands this far up the table (0.33 ahead: more than 0.2)
ASPECT_AIM = 3.5 / 1.1  # finger speed (table units / s) per unit of sideways aim
FIXED_STEP = 0.02  # the game measures the finger's speed as a frame's move over this
SWEEP_FRAMES = 5  # the sideways stroke at the contact lasts about this many game frames
AIM_X = 0.65  # where returns are sent: this far out on the side away from the opponent


class Mouse:
    """The person's hand: a mouse on the game's window, moved through xdotool."""

    def __init__(self, window):
        self.window = window
        self.down = False
        self.pos = None
        # One xdotool for the whole match, reading commands as they come: starting one per
        # move would cost milliseconds each.
        self.proc = subprocess.Popen(
            ["xdotool", "-"], stdin=subprocess.PIPE, text=True, bufsize=1
        )

    def _send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def move(self, x, y):
        p = (int(round(x)), int(round(y)))
        if p == self.pos:
            return
        self.pos = p
        self._send(f"mousemove --window {self.window} {p[0]} {p[1]}")

    def press(self):
        if not self.down:
            self.down = True
            self._send("mousedown 1")

    def release(self):
        if self.down:
            self.down = False
            self._send("mouseup 1")

    def close(self):
        self.release()
        self.proc.stdin.close()
        self.proc.wait(timeout=5)


class View:
    """The latest picture: the ball and the camera, from a "view" event."""

    def __init__(self, ev):
        self.frame = ev["frame"]
        self.t = ev["t"]
        self.w = ev["w"]
        self.h = ev["h"]
        self.m = [ev.get(f"m{i}", 0.0) for i in range(16)]
        self.has_ball = "x" in ev
        self.ball = (ev.get("x", 0.0), ev.get("y", 0.0), ev.get("z", 0.0))
        self.vel = (ev.get("vx", 0.0), ev.get("vy", 0.0), ev.get("vz", 0.0))

    def to_window(self, wx, wy, wz):
        """World point to window pixels from the top left (as X counts them)."""
        m = self.m  # column-major: element (row r, column c) is m[c * 4 + r]
        cx = m[0] * wx + m[4] * wy + m[8] * wz + m[12]
        cy = m[1] * wx + m[5] * wy + m[9] * wz + m[13]
        cw = m[3] * wx + m[7] * wy + m[11] * wz + m[15]
        if cw <= 1e-6:
            return None
        sx = (cx / cw + 1.0) * 0.5 * self.w
        sy = (cy / cw + 1.0) * 0.5 * self.h  # from the bottom
        return sx, self.h - sy

    def finger_for_paddle(self, px, pz):
        """Where the finger must be for the paddle to stand at (px, pz)."""
        return self.to_window(px / PADDLE_X_SCALE, TOUCH_SURFACE_Y, pz)


class Player:
    def __init__(self, mouse, points_target, log):
        self.mouse = mouse
        self.target = points_target
        self.log = log
        self.state = None
        self.server = None
        self.serve_pending = False  # a serve of ours is placed and not yet launched
        self.serve_step = None
        self.serve_at = 0.0
        self.last_hit_by = None
        self.paddle = [0.0, HIT_Z]
        self.aim = 0.0
        self.coming = False
        self.enemy_x = 0.0
        self.frame_dt = 1.0 / 60.0
        self.last_view = None
        self.acted_frame = 0
        self.score = (0, 0)
        self.won = self.lost = 0
        self.serves = self.serve_attempts = self.returns = self.enemy_returns = 0
        self.done = None

    # --- what the trace says -------------------------------------------------------------
    def on_event(self, ev, now):
        kind = ev.get("ev")
        if kind == "state":
            self.state = ev["state"]
            if self.state in ("nextLevel", "gameOver"):
                self.done = self.state
        elif kind == "setup":
            self.server = ev["server"]
            self.serve_pending = self.server == "player"
            self.serve_step = None
            self.serve_at = now + 0.6  # a person takes a moment before serving
            self.last_hit_by = None
        elif kind == "serve":
            self.last_hit_by = ev["by"]
            if ev["by"] == "player":
                self.serves += 1
                self.serve_pending = False
                self.serve_step = None
        elif kind == "hit":
            self.last_hit_by = ev["by"]
            if ev["by"] == "player":
                self.returns += 1
            else:
                self.enemy_returns += 1
        elif kind == "point":
            p, e = ev["player"], ev["enemy"]
            to = ev["to"]
            if to == "player":
                self.won += 1
            elif to == "enemy":
                self.lost += 1
            self.score = (p, e)
            self.log(f"point to {to}: {p}-{e} (t {ev['t']:.1f})")
            if self.target and max(p, e) >= self.target:
                self.done = f"first to {self.target}"
        elif kind == "view":
            v = View(ev)
            if self.last_view and v.frame > self.last_view.frame:
                dt = (v.t - self.last_view.t) / (v.frame - self.last_view.frame)
                if dt > 0:
                    self.frame_dt = 0.9 * self.frame_dt + 0.1 * dt
            self.last_view = v
        elif kind == "end":
            self.done = self.done or ev.get("reason", "end")

    # --- the hand ------------------------------------------------------------------------
    def put_paddle(self, view, x, z, max_speed, dt):
        """Moves the paddle's intended place towards (x, z) at a person's speed."""
        dx, dz = x - self.paddle[0], z - self.paddle[1]
        dist = (dx * dx + dz * dz) ** 0.5
        step = max_speed * dt
        if dist <= step or dist == 0:
            self.paddle = [x, z]
        else:
            self.paddle = [self.paddle[0] + dx * step / dist, self.paddle[1] + dz * step / dist]
        p = view.finger_for_paddle(self.paddle[0], self.paddle[1])
        if p:
            self.mouse.move(*p)

    def act(self, now, dt):
        view = self.last_view
        if not view or self.state != "inGame" or not view.has_ball:
            return
        # Game frames drawn since the hand last moved.
        frames = max(1, view.frame - self.acted_frame)
        self.acted_frame = view.frame
        bx, by, bz = view.ball
        vx, vy, vz = view.vel
        if self.serve_pending:
            self.serve(view, now, bx)
            return
        # The ball comes our way after the opponent struck it (or served).
        coming = self.last_hit_by == "enemy" and vz < -0.1 and bz > FACE_Z - 0.1
        if coming and not self.coming:
            # A new shot: where to send it back. Away from the opponent's side of the table.
            self.aim = -AIM_X if self.enemy_x > 0 else AIM_X
        self.coming = coming
        if not coming:
            self.put_paddle(view, self.paddle[0] * 0.9, HIT_Z, 1.5, dt)
            self.mouse.press()
            return
        t = (FACE_Z - bz) / vz
        x = max(-1.2, min(1.2, bx + vx * t))
        # The stroke: the game reads the finger's speed from one frame's move over the fixed
        # step, so each game frame of the stroke moves the paddle by the same distance. It
        # starts half a stroke to the other side, so that it passes the ball's x at the contact.
        want = max(-0.5, min(0.5, self.aim - x)) * ASPECT_AIM  # finger speed the game must read
        step = want * FIXED_STEP
        # Two frames more for the time a move takes to reach the game.
        if t > (SWEEP_FRAMES + 2) * self.frame_dt:
            self.put_paddle(view, x - step * SWEEP_FRAMES / 2, HIT_Z, 4.0, dt)
            self.mouse.press()
            return
        self.put_paddle(view, self.paddle[0] + step * frames, HIT_Z, 8.0, 1.0)

    def serve(self, view, now, bx):
        step = self.serve_step
        if now < self.serve_at:
            if step is None:  # before the serve: the paddle drifts behind the ball
                self.put_paddle(view, bx, SERVE_BACK_Z, 3.0, 1.0 / 60.0)
                self.mouse.press()
            return
        if step is None:
            # Behind the ball, button held, for a moment.
            self.paddle = [bx, SERVE_BACK_Z]
            p = view.finger_for_paddle(bx, SERVE_BACK_Z)
            if p:
                self.mouse.move(*p)
            self.mouse.press()
            self.serve_step, self.serve_at = "lift", now + 0.25
        elif step == "lift":
            self.mouse.release()
            self.serve_step, self.serve_at = "tap", now + 0.12
        elif step == "tap":
            self.paddle = [bx, SERVE_TAP_Z]
            p = view.finger_for_paddle(bx, SERVE_TAP_Z)
            if p:
                self.mouse.move(*p)
            self.mouse.press()
            self.serve_attempts += 1
            # Not served within a second (a banner was showing): try again.
            self.serve_step, self.serve_at = "wait", now + 1.0
        elif step == "wait":
            self.serve_step = None


def follow(path, timeout):
    """Yields the trace's lines as the game writes them; None when nothing new arrived."""
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            return
        time.sleep(0.05)
    with open(path, "r") as f:
        partial = ""
        while True:
            chunk = f.readline()
            if not chunk:
                yield None
                continue
            partial += chunk
            if partial.endswith("\n"):
                line, partial = partial, ""
                yield line


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--trace", required=True, help="the game's trace file (--trace-view 1)")
    ap.add_argument("--window", required=True, help="X window id of the game")
    ap.add_argument("--points", type=int, default=0, help="stop when a side reaches N (0: match)")
    ap.add_argument("--timeout", type=float, default=600, help="give up after this many seconds")
    ap.add_argument("--pid", type=int, default=0, help="the game's process id (stop if it ends)")
    args = ap.parse_args()

    start = time.monotonic()

    def log(msg):
        print(f"mouse-match: [{time.monotonic() - start:6.1f}s] {msg}", flush=True)

    mouse = Mouse(args.window)
    player = Player(mouse, args.points, log)
    last = time.monotonic()
    enemy_x = 0.0
    status = 1
    seen = False  # a view arrived since the hand last moved
    try:
        for line in follow(args.trace, 30):
            now = time.monotonic()
            if line is None:
                # Caught up with the game: look at the newest picture only, and move once.
                if seen:
                    player.act(now, min(now - last, 0.1))
                    last, seen = now, False
                if now - start > args.timeout:
                    log("timed out")
                    break
                if args.pid and not os.path.exists(f"/proc/{args.pid}"):
                    log("the game has stopped")
                    break
                time.sleep(0.001)
                continue
            try:
                ev = json.loads(line)
            except ValueError:
                continue
            if ev.get("ev") == "hit" and ev.get("by") == "enemy":
                enemy_x = ev.get("x", 0.0)
            player.enemy_x = enemy_x
            player.on_event(ev, now)
            if player.done:
                log(f"done: {player.done}")
                status = 0
                break
            seen = seen or ev.get("ev") == "view"
    finally:
        mouse.close()
    p, e = player.score
    print(
        f"mouse-match: points won {player.won} lost {player.lost}; score {p}-{e}; "
        f"serves {player.serves} of {player.serve_attempts} taps; returns {player.returns}; "
        f"opponent returns {player.enemy_returns}; ended: {player.done or 'no'}",
        flush=True,
    )
    return status


if __name__ == "__main__":
    sys.exit(main())
