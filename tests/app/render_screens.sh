#!/bin/bash
# Renders the sample book's screens headless into docs/screens/:
#   vga480-*.png (VGA 640x480, /V), vga350-*.png (VGA 640x350), cga-*.png.
# Usage: tests/app/render_screens.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="$here/docs/screens"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
last="$("$build/cpz" catalogue "$build/13.cpz" | sed -n 's/.*"LastPage": *\([0-9]*\).*/\1/p')"
[ -n "$last" ] || { echo "cannot read LastPage" >&2; exit 1; }

render() {   # prefix adapter [book options...]
  local prefix="$1" adapter="$2"; shift 2
  # A fresh copy of the book for each run: no bookmark, no settings.
  local book="$work/$prefix"
  mkdir -p "$book"
  cp "$build/13.cpz" "$book/"
  cp "$build"/*.mod "$book/" 2>/dev/null || true
  local s="$out/$prefix"
  # Each key waits until the reader has finished drawing what the last one asked for.
  local k="wait 10s"
  local keys="snap $s-sound-menu.png Enter $k snap $s-intro.png Enter $k snap $s-page-m1.png"
  keys+=" PgDn $k snap $s-page-0.png"
  for ((p = 1; p <= last; p++)); do keys+=" PgDn $k snap $s-page-$p.png"; done
  keys+=" Home $k A $k snap $s-help.png Esc $k"
  keys+=" T $k snap $s-styles.png Esc $k"
  keys+=" I $k snap $s-index.png Esc $k"
  keys+=" P $k snap $s-page-entry.png Esc $k"
  keys+=" 1 1 Enter $k Z $k snap $s-zoom.png Z $k"
  keys+=" S $k snap $s-bookmark.png"
  keys+=" Space $k snap $s-console.png Space $k"
  keys+=" Esc $k snap $s-leaving.png Esc"
  (cd "$book" && "$build/lector" --headless --adapter="$adapter" --book="$book" --keys="$keys" "$@" > /dev/null)
}

render vga480 vga /V
render vga350 vga
render cga cga
ls "$out" | wc -l
