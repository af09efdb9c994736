#!/usr/bin/env bash
# Soak: RUNS headless classic matches and challenge runs (default 2000) in the sanitizer build,
# over random seeds, bot skills, levels, opponents, languages and advert answers. Each run must end
# with exit 0, no sanitizer report and a trace that tt_soak finds legal. Prints a summary and exits
# non-zero on any failure; each failing run's command, output and trace are kept.
#
#   scripts/soak.sh [RUNS] [BUILD_DIR]      BUILD_DIR default build-asan (tabletennis and tt_soak)
#
# Environment: SOAK_SEED master seed (default 1); SOAK_FIRST first run index (default 0);
# SOAK_JOBS parallel runs (default nproc); SOAK_OUT where results and failures go (default
# BUILD_DIR/soak); SOAK_FRAMES the frame cap of a run (default 60000); SOAK_KEEP=1 keeps every
# run's files, not only the failures'. A run's parameters come from its index and the master seed
# alone: `SOAK_FIRST=17 scripts/soak.sh 1` repeats run 17. Do not rebuild BUILD_DIR while it runs.
#
# A challenge run that reaches the revive offer is played a second time, the same up to the offer
# (checked) and then with a tap on the revive button, so the advert's answer (--ads reward or
# decline) continues the run or leads to the over panel.
set -euo pipefail

# ---- One run (the script calls itself for each, in parallel) -------------------------------------

# A 64-bit mix of bash's integers (splitmix64's finaliser), for draws that depend on the index only.
mix() {
  local z=$1
  z=$(((z ^ (z >> 30)) * -4658895280553007687))
  z=$(((z ^ (z >> 27)) * -7723592293110705685))
  z=$((z ^ (z >> 31)))
  echo $((z & 0x7FFFFFFFFFFFFFFF))
}

draw_state=0
draw() {  # draw N: sets $r to a number in 0..N-1
  draw_state=$((draw_state - 7046029254386353131))
  r=$(($(mix "$draw_state") % $1))
}

run_one() {
  local i=$1
  draw_state=$(((SOAK_SEED * 1000003 + i) * 2654435761))
  local mode lang scene skill level opponent seed ads next_unlocked=0 best=0
  draw 2; mode=$([[ $r == 0 ]] && echo classic || echo challenge)
  draw 2; lang=$([[ $r == 0 ]] && echo en || echo zh)
  draw 101; skill=$(printf '%d.%02d' $((r / 100)) $((r % 100)))
  draw 3; level=$r
  draw 10; opponent=$((r + 1))
  draw 4294967296; seed=$r
  draw 2; ads=$([[ $r == 0 ]] && echo reward || echo decline)
  draw 3; [[ $mode == classic && $r == 0 ]] && next_unlocked=1
  draw 300; [[ $mode == challenge && $((r % 2)) == 1 ]] && best=$r
  draw 2
  case "$mode-$lang-$r" in
    classic-en-0) scene=SCENE_CLASSIC_EN ;;
    classic-en-1) scene=Scene_Game_English ;;
    classic-zh-0) scene=SCENE_CLASSIC_CN ;;
    classic-zh-1) scene=Scene_Game_Chinese ;;
    challenge-en-*) scene=SCENE_CHALLENGE_EN ;;
    *) scene=SCENE_CHALLENGE_CN ;;
  esac

  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/tt-soak-$i-XXXXXX")
  # Each pass has its own store, never the player's: level, opponent, an open next opponent, a best.
  local keys=("DeduViro_gameLevel=$level" "DeduViro_oppCountry=$opponent")
  local lock=(DeduViro_lockNovice DeduViro_lockIntermediate DeduViro_lockHard)
  ((next_unlocked)) && ((opponent <= 9)) && keys+=("${lock[$level]}$((opponent - 1))=1")
  ((best > 0)) && keys+=("BEST=$best")
  local failed=""

  local game=("$SOAK_GAME" --headless --scene "$scene" --lang "$lang" "--autoplay=$skill"
    --seed "$seed")
  local audit=(--"$mode" --level "$level" --opponent "$opponent" --best "$best")
  ((next_unlocked)) && audit+=(--next-unlocked)
  [[ $mode == challenge ]] && game+=(--ads "$ads") && audit+=(--ads "$ads")

  # play PASS ARGS...: one run of the game and its audit; appends to $failed.
  local summary=""
  play() {
    local pass=$1
    shift
    local prefs="$work/prefs$pass.sqlite3"
    "$SOAK_TOOL" prefs "$prefs" "${keys[@]}" 2>>"$work/err$pass.txt" ||
      failed+="cannot seed the preferences; "
    local cmd=("${game[@]}" --prefs "$prefs" --trace "$work/trace$pass.jsonl" "$@")
    {
      printf 'rm -f %q %q-wal %q-shm\n' "$prefs" "$prefs" "$prefs"
      printf '%q ' "$SOAK_TOOL" prefs "$prefs" "${keys[@]}"
      echo
      printf '%q ' "${cmd[@]}"
      echo
    } >"$work/cmd$pass.txt"
    local rc=0
    XDG_DATA_HOME="$work" "${cmd[@]}" >"$work/out$pass.txt" 2>>"$work/err$pass.txt" || rc=$?
    ((rc == 0)) || failed+="pass $pass exits $rc; "
    if grep -qE 'Sanitizer|runtime error:' "$work/err$pass.txt"; then
      failed+="pass $pass has a sanitizer report; "
    fi
    local opts=("${audit[@]}")
    [[ " $* " == *" --until-match-end "* ]] && opts+=(--until-match-end)
    opts+=(--frames "$frames")
    rc=0
    "$SOAK_TOOL" audit "$work/trace$pass.jsonl" "${opts[@]}" >"$work/audit$pass.txt" 2>&1 || rc=$?
    ((rc == 0)) || failed+="pass $pass trace: $(grep -m1 '^frame' "$work/audit$pass.txt" || tail -1 "$work/audit$pass.txt"); "
    summary=$(grep -m1 '^run:' "$work/audit$pass.txt" || echo "run: ? ? end - score 0-0 rallies 0 revives 0 frames 0")
  }

  local frames=$SOAK_FRAMES
  play 1 --until-match-end --frames "$frames"
  local passes=1
  # A revive on offer: play it again up to the offer, and answer it.
  if [[ -z $failed && $summary == *" end revive "* ]]; then
    local offer
    offer=$(awk '{for (k = 1; k < NF; ++k) if ($k == "frames") print $(k + 1)}' <<<"$summary")
    echo "$((offer + 30)) tap RevivePanel/ReviveBG/ReviveBtn" >"$work/revive.txt"
    # Long enough for a continued run to end, or for the offer's countdown to run out.
    frames=$((offer + 600))
    [[ $ads == reward ]] && frames=$((offer + 20000))
    play 2 --input "$work/revive.txt" --frames "$frames"
    passes=2
    # Up to the offer the second pass is the first one again: the same seed gives the same run.
    local n
    n=$(($(wc -l <"$work/trace1.jsonl") - 1))
    if ! cmp -s <(head -n "$n" "$work/trace1.jsonl") <(head -n "$n" "$work/trace2.jsonl"); then
      failed+="pass 2 differs from pass 1 before the revive; "
    fi
  fi

  # index mode status passes, then the audit's summary of the last pass.
  local status=ok
  [[ -n $failed ]] && status=FAIL
  if [[ -n $failed || -n ${SOAK_KEEP:-} ]]; then
    local kind=kept
    [[ -n $failed ]] && kind=failures
    local keep="$SOAK_OUT/$kind/run-$i"
    rm -rf "$keep"
    mkdir -p "$keep"
    cp -r "$work"/. "$keep"/
    echo "$failed" >"$keep/why.txt"
  fi
  printf '%d %s %s %d %s | %s\n' "$i" "$mode" "$status" "$passes" "${summary#run: }" "$failed" \
    >"$SOAK_OUT/runs/$i.txt"
  rm -rf "$work"
}

if [[ ${1:-} == --one ]]; then
  run_one "$2"
  exit 0
fi

# ---- The soak -----------------------------------------------------------------------------------

cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-2000}
build=${2:-build-asan}
[[ $runs =~ ^[0-9]+$ ]] || { echo "soak: RUNS must be a number, not '$runs'" >&2; exit 2; }
build=$(cd "$build" 2>/dev/null && pwd) || { echo "soak: no build folder ${2:-build-asan}" >&2; exit 2; }
export SOAK_GAME="$build/tabletennis" SOAK_TOOL="$build/tt_soak"
for exe in "$SOAK_GAME" "$SOAK_TOOL"; do
  [[ -x $exe ]] || { echo "soak: $exe is not built" >&2; exit 2; }
done
export SOAK_SEED=${SOAK_SEED:-1} SOAK_FRAMES=${SOAK_FRAMES:-60000}
export SOAK_OUT=${SOAK_OUT:-$build/soak}
first=${SOAK_FIRST:-0}
jobs=${SOAK_JOBS:-$(nproc)}
# Sanitizers stop at the first report; leaks are reported at exit. Caller's options come last.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

rm -rf "$SOAK_OUT/runs" "$SOAK_OUT/failures" "$SOAK_OUT/kept"
mkdir -p "$SOAK_OUT/runs"
echo "soak: $runs runs from index $first, master seed $SOAK_SEED, $jobs at a time, $SOAK_GAME"
start=$(date +%s)
seq "$first" $((first + runs - 1)) | xargs -P "$jobs" -I{} bash "${BASH_SOURCE[0]}" --one {} || true
elapsed=$(($(date +%s) - start))

cat "$SOAK_OUT"/runs/*.txt 2>/dev/null | sort -n >"$SOAK_OUT/results.txt" || true
# Fields: index mode status passes kind result end REASON score P-E rallies N revives R frames F ...
awk -v runs="$runs" -v secs="$elapsed" -v out="$SOAK_OUT" '
  { done++; frames += $16; if ($3 != "ok") fail++
    split($10, s, "-")
    if ($2 == "classic") { classic++; points += s[1] + s[2]
      if ($6 == "won") won++; else if ($6 == "lost") lost++; else open++ }
    else { challenge++; score += s[1]; revives += $14; if ($6 == "open") open++ } }
  END {
    printf "soak: %d of %d runs done in %d s (%.1f runs a minute)\n", done, runs, secs,
      secs ? done * 60 / secs : done
    printf "  classic: %d (won %d, lost %d), %d points played\n", classic, won, lost, points
    printf "  challenge: %d, average score %.1f, %d revives taken\n", challenge,
      challenge ? score / challenge : 0, revives
    printf "  undecided at the frame cap: %d; average frames a run: %.0f\n", open,
      done ? frames / done : 0
    printf "  failures: %d%s\n", fail + (runs - done), fail ? " (kept in " out "/failures)" : ""
  }' "$SOAK_OUT/results.txt"
grep -h ' FAIL ' "$SOAK_OUT/results.txt" | head -20 | sed 's/^/  FAIL run /' || true
[[ $(grep -c ' ok ' "$SOAK_OUT/results.txt") == "$runs" ]]
