#!/usr/bin/env bash
# Plays a classic match in the real window with the mouse, as a person would: a virtual X server
# (Xvfb), the game in its window, and scripts/mouse_match.py moving and clicking the mouse
# through xdotool while it reads the game's trace live.
#
#   bash scripts/mouse-match.sh [--points N] [--seed N] [--game PATH] [--keep DIR]
#
#   --points N   stop when a side reaches N points (default 0: the whole match)
#   --seed N     the game's seed (default 1)
#   --game PATH  the tabletennis executable (default build/tabletennis)
#   --keep DIR   keep the trace (trace.jsonl), the game's output (game.log) and a screenshot
#                of the X screen at the end (screen.png, with ImageMagick's import) in DIR
#
# Prints a line per point and a summary line:
#   mouse-match: points won W lost L; score P-E; serves S of T taps; returns R; ...
# Exit status: 0 when the match (or the target) was played out, 1 when it was not, 77 when
# Xvfb, xdotool or python3 is missing (nothing was run).
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

cd "$(dirname "${BASH_SOURCE[0]}")/.."
points=0
seed=1
game=build/tabletennis
keep=""
while (($#)); do
  case "$1" in
    --points) points="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "mouse-match: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

require_tools mouse-match "$game"

work="$(mktemp -d /tmp/tt-mouse-match.XXXXXX)"
xvfb_pid=""
game_pid=""
cleanup() {
  stop_run
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp -f "$work"/trace.jsonl "$work"/game.log "$keep"/ 2>/dev/null || true
    [[ -f "$work/screen.png" ]] && cp -f "$work/screen.png" "$keep"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "mouse-match" "$work"

"$game" --scene SCENE_CLASSIC_EN --lang en --seed "$seed" --prefs "$work/prefs.sqlite3" \
  --trace "$work/trace.jsonl" --trace-view 1 --until-match-end >"$work/game.log" 2>&1 &
game_pid=$!

window="$(timeout 20 xdotool search --sync --name '^Table Tennis$' | head -n1 || true)"
if [[ -z "$window" ]]; then
  echo "mouse-match: the game's window did not appear" >&2
  cat "$work/game.log" >&2
  exit 1
fi
echo "mouse-match: window $window on $DISPLAY, seed $seed, $( ((points)) && echo "first to $points" || echo "whole match")"

status=0
python3 scripts/mouse_match.py --trace "$work/trace.jsonl" --window "$window" \
  --points "$points" --pid "$game_pid" || status=$?

if [[ -n "$keep" ]] && command -v import >/dev/null 2>&1; then
  import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null || true
fi
# The game stops by itself at the match's end; a shorter target stops it here.
if kill -0 "$game_pid" 2>/dev/null; then
  kill "$game_pid" 2>/dev/null || true
fi
wait "$game_pid" 2>/dev/null || true
game_pid=""
grep -E '^  (score|stopped|trace events):' "$work/game.log" | sed 's/^ */mouse-match: game says /' || true
exit "$status"
