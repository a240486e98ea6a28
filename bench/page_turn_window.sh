#!/bin/bash
# The native reader's page turn in its window, for the browser's figure of
# tests/web (docs/web.md): the time from a key (xdotool, on a virtual X
# server) to the page shown, as the reader's --trace reports it; the median
# of 20 turns between pages 12 and 13. Needs xvfb and xdotool.
#   bench/page_turn_window.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
cp "$build/13.cpz" "$work/"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
pids+=($!)
export DISPLAY="$display"
sleep 1
(cd "$work" && exec "$build/lector" --book="$work" --trace /NOSON 2> "$work/trace") &
pids+=($!)
xdotool search --sync --name Lector windowfocus --sync >/dev/null 2>&1 || true
sleep 2
shown() { grep -c '^page ' "$work/trace" || true; }
turn() {   # KEY: milliseconds from the key to the next page shown
  local before t0 t1
  before=$(shown)
  t0=$(date +%s%N)
  xdotool key "$1"
  while [ "$(shown)" -le "$before" ]; do sleep 0.002; done
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
turn Return >/dev/null                 # the intro, then the opening page
sleep 1
xdotool key p; sleep 1; xdotool type --delay 150 12; sleep 0.5
turn Return >/dev/null
sleep 1
times=()
for i in $(seq 10); do
  times+=("$(turn Next)"); sleep 0.5
  times+=("$(turn Prior)"); sleep 0.5
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "window page turn: median ${sorted[10]} ms (of 20: ${sorted[*]})"
