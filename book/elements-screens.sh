#!/bin/bash
# Renders the special elements and figures of the sample book (pages 81 to
# 102, then their list on page 80)
# headless into docs/screens/elements-*.png on VGA 640x480 (/V), VGA
# 640x350, EGA and CGA: elements-ADAPTER-PAGE.png, and for the explanation
# list elements-ADAPTER-95-item.png (two moves across, then Down).
#   book/elements-screens.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, docs/screens)
set -euo pipefail
. "$(dirname "$0")/screens-common.sh" "$@"

pages="81 82 83 84 85 86 87 88 89 90 91 92 93"

render() {   # name adapter [reader options...]
  local name="$1" adapter="$2"; shift 2
  local s="$out/elements-$name" k="wait 10s"
  local keys="$k Enter $k"
  for p in $pages; do keys+=" P \"$p\" Enter $k snap $s-$p.png"; done
  # The rosette is drawn after a key, which it takes.
  keys+=" P \"94\" Enter $k x $k snap $s-94.png"
  keys+=" P \"95\" Enter $k snap $s-95.png Right $k Down $k Down $k snap $s-95-item.png"
  for p in 96 97 98 99 100 101 102 80; do keys+=" P \"$p\" Enter $k snap $s-$p.png"; done
  run_book "$name" "$adapter" "$keys" --seed=7 "$@"
}

render vga480 vga /V
render vga350 vga
render ega ega
render cga cga
