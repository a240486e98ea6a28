#!/bin/bash
# Renders the notes editor and the note marker headless into docs/screens/:
# notes-vga480-*.png (VGA 640x480, /V), notes-vga350-*.png (VGA 640x350) and
# notes-cga-*.png (CGA 640x200).
#   book/notes-screens.sh [BUILD_DIR] [OUT_DIR]      (defaults: build, docs/screens)
# The editor's title shows the notes directory and the free space on its
# drive, which differ from machine to machine: these screens are not part of
# the screens_unchanged test.
set -euo pipefail
. "$(dirname "$0")/screens-common.sh" "$@"

render() {   # prefix adapter [reader options...]
  local prefix="$1" adapter="$2"; shift 2
  local s="$out/notes-$prefix" k="wait 10s"
  local keys="$k Enter $k P \"68\" Enter $k F5"
  keys+=" \"Notas del lector: Año nuevo, vida nueva.\" Enter"
  keys+=" Tab \"¿Qué tal? ¡Muy bien! Ñandú, pingüino.\" Enter Enter"
  keys+=" \"Volver a la página 12 mañana.\" wait 1s snap $s-editor.png"
  keys+=" F5 $k snap $s-marker.png"
  run_book "$prefix" "$adapter" "$keys" "$@"
}

render vga480 vga /V
render vga350 vga
render cga cga
