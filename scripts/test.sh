#!/usr/bin/env bash
# Builds and runs the whole test suite twice: the normal build (build/) and the
# AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/). Exits non-zero on any failure.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs="$(nproc)"
current="setup"
step() {
  current="$*"
  printf '\n==> %s\n' "$*"
}
trap 'printf "\n==> FAILED: %s\n" "$current" >&2' ERR

step "Installing missing Debian packages"
bash scripts/install-deps.sh

for preset in default asan; do
  dir=build
  [[ "$preset" == asan ]] && dir=build-asan

  step "[$preset] Configuring in $dir/"
  cmake --preset "$preset"

  step "[$preset] Building"
  cmake --build --preset "$preset" -j "$jobs"

  # The benchmarks are built (not run) so that they keep compiling.
  if [[ "$preset" == default ]]; then
    if ninja -C "$dir" -t targets all | grep -q '^tt_bench:'; then
      step "[$preset] Building the benchmarks (tt_bench)"
      cmake --build --preset "$preset" -j "$jobs" --target tt_bench
    else
      printf 'no benchmarks yet (no tt_bench target)\n'
    fi
  fi

  step "[$preset] Running the tests"
  ctest --preset "$preset" --output-on-failure -j "$jobs"
done

step "All tests passed in both builds"
