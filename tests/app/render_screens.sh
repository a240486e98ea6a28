#!/bin/bash
# Renders the sample book's screens headless into docs/screens/:
#   vga480-*.png (VGA 640x480, /V), vga350-*.png (VGA 640x350), cga-*.png.
# Usage: tests/app/render_screens.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build}"
out="$here/docs/screens"
mkdir -p "$out"
book="$(mktemp -d)"
trap 'rm -rf "$book"' EXIT
cp "$build/13.cpz" "$book/"
last="$("$build/cpz" catalogue "$book" | sed -n 's/.*"LastPage": *\([0-9]*\).*/\1/p')"
[ -n "$last" ] || { echo "cannot read LastPage" >&2; exit 1; }

render() {   # prefix adapter [book options...]
  local prefix="$1" adapter="$2"; shift 2
  local keys="snap $out/$prefix-intro.png Enter snap $out/$prefix-page-m1.png"
  keys+=" PgDn snap $out/$prefix-page-0.png"
  for ((p = 1; p <= last; p++)); do keys+=" PgDn snap $out/$prefix-page-$p.png"; done
  keys+=" Home snap $out/$prefix-page-1-again.png"
  keys+=" A snap $out/$prefix-help.png Esc"
  keys+=" T snap $out/$prefix-styles.png Esc"
  keys+=" I snap $out/$prefix-index.png Esc"
  keys+=" P snap $out/$prefix-page-entry.png Esc"
  keys+=" Z snap $out/$prefix-zoom.png Z"
  keys+=" S snap $out/$prefix-bookmark.png"
  keys+=" Space snap $out/$prefix-console.png Space snap $out/$prefix-back.png"
  keys+=" Esc snap $out/$prefix-leaving.png Esc"
  "$build/lector" --headless --adapter="$adapter" --book="$book" --keys="$keys" "$@" > /dev/null
}

render vga480 vga /V
render vga350 vga
render cga cga
ls "$out" | wc -l
