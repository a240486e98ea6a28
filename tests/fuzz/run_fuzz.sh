#!/usr/bin/env bash
# Runs every fuzz target of a LECTOR_FUZZ build for SECONDS each, over its
# seed corpus and the corpus it has gathered so far (BUILD/fuzz-corpus/NAME),
# and prints for each the executions, the coverage and any crash, hang or
# leak it found (kept in BUILD/fuzz-found/NAME/).
#   run_fuzz.sh BUILD SECONDS [JOBS]
# JOBS targets run at once (default 2). Exit code 1 when a target found
# something, 0 otherwise. FUZZ_SEED, when set, fixes libFuzzer's seed (the
# short pass of `make test` uses one, so it is the same pass every time).
set -u
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-2}
src=$(cd "$(dirname "$0")" && pwd)
targets=$(cat "$build/fuzz/targets.txt")

run_target() {
  local t=$1 dict=() seed=()
  [ -n "${FUZZ_SEED:-}" ] && seed=(-seed="$FUZZ_SEED")
  [ -f "$src/$t.dict" ] && dict=(-dict="$src/$t.dict")
  mkdir -p "$build/fuzz-corpus/$t" "$build/fuzz-found/$t"
  rm -f "$build/fuzz-found/$t.log"
  # -timeout=1: an input that takes more than a second is a hang.
  "$build/fuzz/fuzz_$t" "${dict[@]}" "${seed[@]}" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-found/$t/" \
    "$build/fuzz-corpus/$t" "$build/fuzz-seeds/$t" >"$build/fuzz-found/$t.log" 2>&1
  echo $? >"$build/fuzz-found/$t.rc"
}

running=0
for t in $targets; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-12s %12s %8s %8s  %s\n' target executions cov ft found
for t in $targets; do
  log="$build/fuzz-found/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  found=$(ls "$build/fuzz-found/$t" 2>/dev/null | tr '\n' ' ')
  rc=$(cat "$build/fuzz-found/$t.rc")
  if [ -n "$found" ] || [ "$rc" != 0 ]; then
    status=1
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" | sed 's/^/    /'
  fi
  printf '%-12s %12s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${found:-none}"
done
exit $status
