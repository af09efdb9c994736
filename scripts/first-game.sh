#!/usr/bin/env bash
# A new player's first game in the real window, with real mouse and key events: a virtual X
# server (Xvfb), the game started as a person starts it (the start-up screen, a fresh
# preferences file), and scripts/first_game.py clicking through the menu, playing, pausing,
# leaving the match and quitting with xdotool while it reads the game's trace.
#
#   bash scripts/first-game.sh [--points N] [--misses-after N] [--level L] [--seed N]
#                              [--lang en|zh] [--game PATH] [--out DIR] [--keep DIR]
#
#   --points N   leave the match through the pause panel once a side has N points (default 3);
#                0 plays the whole match and leaves through the result panel
#   --misses-after N  after N returns in a rally the player lets the ball go by, as a new
#                player would, which keeps the points short (default 3; 0 plays every ball)
#   --level L    the difficulty the player picks: novice, intermediate or hard (default novice)
#   --seed N     the game's seed (default 1)
#   --lang L     the system language the game finds, en or zh (default en)
#   --game PATH  the tabletennis executable (default build/tabletennis)
#   --out DIR    where the screenshots go, one a step: NN-step.png (default docs/first-game)
#   --keep DIR   keep the trace (trace.jsonl) and the game's output (game.log) in DIR
#
# Prints a line per step and, last, "first-game: passed: ..." or "first-game: FAILED: ...".
# Exit status: 0 when every check passed, 1 when one failed, 77 when Xvfb, xdotool or python3 is
# missing (nothing was run), 2 for a wrong argument.
set -euo pipefail
# shellcheck source=scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

cd "$(dirname "${BASH_SOURCE[0]}")/.."
points=3
misses=3
level=novice
seed=1
lang=en
game=build/tabletennis
out=docs/first-game
keep=""
while (($#)); do
  if [[ "$1" == --* && $# -lt 2 ]]; then
    echo "first-game: $1 needs a value" >&2
    exit 2
  fi
  case "$1" in
    --points) points="$2"; shift 2 ;;
    --misses-after) misses="$2"; shift 2 ;;
    --level) level="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --lang) lang="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "first-game: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
for n in "$points" "$misses" "$seed"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "first-game: --points, --misses-after and --seed take a number >= 0, not '$n'" >&2; exit 2; }
done
case "$level" in
  novice | intermediate | hard) ;;
  *) echo "first-game: --level takes novice, intermediate or hard, not '$level'" >&2; exit 2 ;;
esac
case "$lang" in
  en) locale=en_GB.UTF-8 ;;
  zh) locale=zh_CN.UTF-8 ;;
  *) echo "first-game: --lang takes en or zh, not '$lang'" >&2; exit 2 ;;
esac

require_tools first-game "$game"

mkdir -p "$out"
rm -f "$out"/[0-9][0-9]-*.png
work="$(mktemp -d /tmp/tt-first-game.XXXXXX)"
xvfb_pid=""
game_pid=""
cleanup() {
  stop_run
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp -f "$work"/trace.jsonl "$work"/game.log "$keep"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "first-game: FAILED" "$work"

# A new player: no preferences yet, the system's language, the start-up screen.
env -u LC_ALL -u LC_MESSAGES LANG="$locale" LANGUAGE="" \
  "$game" --window 1280x720 --seed "$seed" --prefs "$work/prefs.sqlite3" \
  --trace "$work/trace.jsonl" --trace-view 1 >"$work/game.log" 2>&1 &
game_pid=$!

window="$(timeout 20 xdotool search --sync --name '^Table Tennis$' | head -n1 || true)"
if [[ -z "$window" ]]; then
  echo "first-game: FAILED: the game's window did not appear" >&2
  cat "$work/game.log" >&2
  exit 1
fi
echo "first-game: window $window on $DISPLAY, seed $seed, $( ((points)) && echo "leave at first to $points" || echo "whole match"), screenshots in $out"

status=0
python3 scripts/first_game.py --trace "$work/trace.jsonl" --window "$window" --pid "$game_pid" \
  --shots "$out" --points "$points" --misses-after "$misses" --level "$level" --lang "$lang" || status=$?

# The game ends itself through its quit panel; after a failed check it is stopped here.
if kill -0 "$game_pid" 2>/dev/null; then
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
else
  game_status=0
  wait "$game_pid" || game_status=$?
  if ((status == 0 && game_status != 0)); then
    echo "first-game: FAILED: the game exited with status $game_status"
    status=1
  fi
fi
game_pid=""
grep -E '^  (score|stopped):' "$work/game.log" | sed 's/^ */first-game: game says /' || true
exit "$status"
