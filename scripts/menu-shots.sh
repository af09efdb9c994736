#!/usr/bin/env bash
# Takes the screenshots of the start-up screen and every menu panel, in both languages, into
# docs/ (offscreen, no display needed): bash scripts/menu-shots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
game="$build/tabletennis"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# shot NAME LANG SCENE FRAME [SCRIPT LINES...]: the window at FRAME after the scripted taps.
shot() {
  local name="$1" lang="$2" scene="$3" at="$4"
  shift 4
  printf '%s\n' "$@" >"$work/input.txt"
  "$game" --scene "$scene" --lang "$lang" --prefs "$work/prefs-$lang.sqlite3" \
    --input "$work/input.txt" --frames "$((at + 1))" --screenshot "docs/$name-$lang.png" \
    --screenshot-at "$at" >/dev/null
  rm -f "$work"/prefs-*
}

for lang in en zh; do
  menu=SCENE_MAIN_EN
  [[ "$lang" == zh ]] && menu=SCENE_MAIN_CN
  shot startup "$lang" SCENE_LOADING 100
  shot menu-main "$lang" "$menu" 100
  shot menu-level "$lang" "$menu" 100 "40 tap MainPanel/StartBtn"
  shot menu-country "$lang" "$menu" 140 "40 tap MainPanel/StartBtn" "80 tap LevelPanel/EasyBtn"
  shot menu-opponent "$lang" "$menu" 180 "40 tap MainPanel/StartBtn" "80 tap LevelPanel/EasyBtn" \
    "120 tap PlayerCountryPanel/CountryBtn1"
  shot menu-loading "$lang" "$menu" 42 "40 tap MainPanel/ChallengeBtn"
  shot menu-settings "$lang" "$menu" 100 "40 tap MainPanel/SetBtn"
  shot menu-help1 "$lang" "$menu" 100 "40 tap MainPanel/HelpBtn"
  shot menu-help2 "$lang" "$menu" 100 "40 tap MainPanel/HelpBtn" "60 tap HelpPanel"
  shot menu-quit "$lang" "$menu" 100 "40 back"
done
echo "menu-shots: screenshots in docs/"
