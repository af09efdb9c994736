#!/usr/bin/env bash
# Fuzzes the game's input handling: builds the libFuzzer target in build-fuzz/ with clang
# (AddressSanitizer and UndefinedBehaviorSanitizer), runs it for SECONDS (default 600) on
# fuzz/corpus and prints what it found. Usage: bash scripts/fuzz.sh [SECONDS]
# New inputs go to build-fuzz/corpus (fuzz/corpus keeps only the few checked-in seeds); a crash
# leaves its input in build-fuzz/crashes/, to replay with: build-fuzz/tt_fuzz_input_events FILE
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-600}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  printf 'fuzz: SECONDS must be a whole number >= 1 (got %q)\n' "$seconds" >&2
  exit 2
fi
jobs="${JOBS:-$(nproc)}"      # build jobs
workers="${WORKERS:-1}"        # fuzzing processes (libFuzzer's -fork) when above 1
dir=build-fuzz

bash scripts/install-deps.sh

printf '\n==> Configuring %s/ with clang++ and TT_FUZZ\n' "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTT_FUZZ=ON -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=OFF
printf '\n==> Building tt_fuzz_input_events\n'
cmake --build "$dir" -j "$jobs" --target tt_fuzz_input_events

mkdir -p "$dir/corpus" "$dir/crashes"
log="$dir/fuzz.log"
printf '\n==> Fuzzing for %s s (log in %s)\n' "$seconds" "$log"
fork=()
((workers > 1)) && fork=(-fork="$workers")
set +e
# The first folder takes the new inputs; a run of a few thousand frames may take seconds.
"$dir/tt_fuzz_input_events" "$dir/corpus" fuzz/corpus "${fork[@]}" \
  -max_total_time="$seconds" -max_len=512 -timeout=120 -rss_limit_mb=4096 \
  -artifact_prefix="$dir/crashes/" -print_final_stats=1 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e

last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
# One process prints its count in the final stats; with -fork the last status line has it.
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
[[ -z "$execs" ]] && execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
printf '\n==> Result\n'
printf 'executions: %s\n' "${execs:-unknown}"
printf 'last status: %s\n' "${last:-none}"
printf 'corpus: %s inputs in %s/corpus\n' "$(find "$dir/corpus" -type f | wc -l)" "$dir"
if ((status == 0)); then
  printf 'no crash in %s s\n' "$seconds"
else
  printf 'FOUND A CRASH (exit %s); inputs kept:\n' "$status"
  ls -1 "$dir/crashes/"
fi
exit "$status"
