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
