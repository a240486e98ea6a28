#!/usr/bin/env bash
# Checks that the C++ sources (src, tools, tests, bench) are formatted as
# .clang-format says. Lists the files that differ and exits 1; exits 0 when
# all match. With --fix, formats them in place instead.
#   tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = "--fix" ] && fix=1
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check-format: $formatter is not installed (Debian package clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
                                  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "$fix" -eq 1 ]; then
  "$formatter" -i --style=file "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  if ! "$formatter" --style=file "$f" | cmp -s - "$f"; then differ+=("$f"); fi
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format:"
  printf '  %s\n' "${differ[@]}"
  echo "(tools/check-format.sh --fix formats them)"
  exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format says"
