#!/bin/bash
# Writes the scripts that let the page run when it is opened from a local
# file (a browser lets such a page read no other file, but it runs the
# scripts beside it): lector.wasm.js (the program) and libro/libro.js (the
# sample book), both as base64, and libro/files.txt, the book's files for a
# page served over the web.
#   web/embed.sh SITE_DIR
set -euo pipefail
site="$1"
{ printf 'window.LectorWasm="'; base64 -w0 "$site/lector.wasm"; printf '";\n'; } > "$site/lector.wasm.js.tmp"
mv "$site/lector.wasm.js.tmp" "$site/lector.wasm.js"
cd "$site/libro"
: > files.txt.tmp
{
  printf 'LectorPage.embeddedBook({\n'
  for f in *; do
    case "$f" in libro.js|libro.js.tmp|files.txt|files.txt.tmp) continue ;; esac
    printf '"%s":"' "$f"; base64 -w0 "$f"; printf '",\n'
    echo "$f" >> files.txt.tmp
  done
  printf '});\n'
} > libro.js.tmp
mv libro.js.tmp libro.js
mv files.txt.tmp files.txt
