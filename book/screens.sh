#!/bin/bash
# Renders a representative set of the sample book's screens headless into
# docs/screens/: vga480-*.png (VGA 640x480, /V), vga350-*.png (VGA 640x350)
# and cga-*.png (CGA 640x200), and page 24 on EGA as well (ega-page-24.png).
#   book/screens.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs/screens)
# The pages are reached the way a reader reaches them: P and the number,
# U, A, I, T, End, Z and the items of a list.
set -euo pipefail
. "$(dirname "$0")/screens-common.sh" "$@"

# page number -> screen name
pages="2 3 6 11 22 24 34 46 48 49 50"

render() {   # prefix adapter [reader options...]
  local prefix="$1" adapter="$2"; shift 2
  local s="$out/$prefix" k="wait 10s"
  # No sound device (P at the sound menu), then the intro.
  local keys="$k snap $s-intro.png Enter $k"
  keys+=" U $k snap $s-page-0.png"
  for p in $pages; do keys+=" P \"$p\" Enter $k snap $s-page-$p.png"; done
  keys+=" A $k snap $s-help.png Esc $k"
  keys+=" P \"11\" Enter $k Z $k snap $s-zoom.png Z $k"
  keys+=" I $k snap $s-index.png Esc $k"
  keys+=" T $k snap $s-styles.png Esc $k"
  # The list of page 55 (kind 7): its first item leads to page 1000 and
  # keeps page 55 on the way back, so page 1000 shows its back button.
  keys+=" P \"55\" Enter $k Enter $k snap $s-page-1000.png Backspace $k snap $s-back.png"
  # Search and print: a highlighted hit, the input line and the dialog.
  local sp="$out/search-$prefix" pp="$out/print-$prefix"
  keys+=" P \"75\" Enter $k F2 \"puerto lumbre\" Enter $k snap $sp-hit.png"
  keys+=" F2 \"marca\" snap $sp-input.png Esc $k"
  keys+=" F1 D \"73\" Enter \"79\" Enter \"guia.txt\" snap $pp-save.png Esc $k"
  keys+=" F1 I I Enter snap $pp-printer.png Esc $k"
  run_book "$prefix" "$adapter" "$keys" "$@"
}

render vga480 vga /V
render vga350 vga
render cga cga
# The framed paragraph of page 24 on EGA too.
run_book ega ega "wait 10s Enter wait 10s P \"24\" Enter wait 10s snap $out/ega-page-24.png"

# The colour pages (128 to 131) and the colour dialog (F on a VGA), with a
# ready-made pair (9) and a level raised to its end (C and R), then the page
# with its new colours; on the other screens F swaps the page's colours.
render_colours() {   # prefix adapter dialog [reader options...]
  local prefix="$1" adapter="$2" dialog="$3"; shift 3
  local s="$out/colours-$prefix" k="wait 10s"
  local keys="$k Enter $k P \"128\" Enter $k snap $s-page-128.png"
  if [ "$dialog" = yes ]; then
    keys+=" F wait 2s snap $s-dialog.png 9 C R R R R R R wait 1s snap $s-dialog-9.png Space $k"
    keys+=" snap $s-page-128-after.png"
  else
    keys+=" P \"131\" Enter $k snap $s-page-131.png F $k snap $s-page-131-f.png"
  fi
  run_book "colours-$prefix" "$adapter" "$keys" "$@"
}

render_colours vga480 vga yes /V
render_colours vga350 vga yes
render_colours ega ega no
render_colours cga cga no
