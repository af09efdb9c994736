#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages tabletennis needs to build, test and run.
# Only missing packages are installed; the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  # Toolchain.
  build-essential cmake ninja-build pkg-config git
  # Libraries the game links.
  libglm-dev libsqlite3-dev libpugixml-dev libbullet-dev libstb-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgles-dev libegl-dev
  # Tests and benchmarks.
  libgtest-dev libgmock-dev libbenchmark-dev
  # The fuzz build (scripts/fuzz.sh): clang and its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  # Fonts: DejaVu Sans for Latin text, WenQuanYi Micro Hei for Chinese.
  fonts-dejavu-core fonts-wqy-microhei
  # OpenGL ES on Mesa's software renderer (llvmpipe), through EGL or under a virtual X server.
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 xvfb xauth
  # The scripted mouse match (scripts/mouse-match.sh): real X mouse events, the script's reader.
  xdotool python3
)

say() { printf 'install-deps: %s\n' "$*"; }

is_installed() {
  dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed
}

say "checking ${#packages[@]} Debian packages"
missing=()
for p in "${packages[@]}"; do
  is_installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  say "all packages are already installed"
  exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    say "error: not root and sudo is not available; run as root to install: ${missing[*]}" >&2
    exit 1
  fi
fi

say "missing: ${missing[*]}"
say "refreshing the package lists (apt-get update)"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
say "installing ${#missing[@]} package(s)"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"

still_missing=()
for p in "${missing[@]}"; do
  is_installed "$p" || still_missing+=("$p")
done
if ((${#still_missing[@]} > 0)); then
  say "error: still not installed: ${still_missing[*]}" >&2
  exit 1
fi
say "done"
