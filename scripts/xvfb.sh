# shellcheck shell=bash
# Sourced by the scripts that play under a virtual X server: starts one and waits until it takes
# xdotool's connections.
#
#   start_xvfb NAME WORK   NAME prefixes the error line; WORK is the run's scratch folder.
# Sets xvfb_pid (for the caller's clean-up) and exports DISPLAY; SDL_VIDEODRIVER is unset so the
# game opens a real window there.

start_xvfb() {
  local name="$1" work="$2"
  # The server picks a free display itself (-displayfd), so runs side by side never collide;
  # -noreset keeps it up between xdotool's connections.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  # shellcheck disable=SC2034  # the caller's clean-up kills it
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$work/display" ]]; then
    echo "$name: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  for _ in $(seq 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.05
  done
  unset SDL_VIDEODRIVER
}

#   require_tools NAME GAME   exits 77 (skipped) when Xvfb, xdotool or python3 is missing, and 2
# when GAME is not an executable.
require_tools() {
  local name="$1" game="$2"
  for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: skipped: $tool is not installed (bash scripts/install-deps.sh)"
      exit 77
    fi
  done
  if [[ ! -x "$game" ]]; then
    echo "$name: no executable at $game (build it first)" >&2
    exit 2
  fi
}

#   stop_run   for the caller's clean-up: stops the game (game_pid) and the X server (xvfb_pid).
stop_run() {
  [[ -n "${game_pid:-}" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
