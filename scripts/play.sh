#!/usr/bin/env bash
# Installs what is missing, builds the release build in build/ and starts the game.
# Extra arguments go to the game: bash scripts/play.sh --lang zh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

step() { printf '\n==> %s\n' "$*"; }

step "Installing missing Debian packages"
bash scripts/install-deps.sh

step "Configuring the release build in build/ (preset default)"
cmake --preset default

step "Building"
cmake --build --preset default -j "$(nproc)"

# With a display the game opens its window on the start-up screen. Without one, the bot plays a
# classic match headless and the game prints what happened. Later options on the command line
# win ("--scene SCENE_CHALLENGE_EN").
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  game=(build/tabletennis)
else
  game=(build/tabletennis --headless --scene SCENE_CLASSIC_EN --autoplay --until-match-end
    --frames 100000)
fi

step "Starting the game: ${game[*]} $*"
exec "${game[@]}" "$@"
