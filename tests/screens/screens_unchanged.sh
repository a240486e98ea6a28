#!/bin/bash
# The screens kept in docs/screens/ are what the reader draws today: renders
# them again with book/screens.sh and book/elements-screens.sh and compares byte for byte. After a change
# that alters a screen on purpose, run book/screens.sh and commit the PNGs.
#   tests/screens/screens_unchanged.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$here/book/screens.sh" "$build" "$out"
"$here/book/elements-screens.sh" "$build" "$out"
status=0
count=0
for f in "$out"/*.png; do
  name="$(basename "$f")"
  count=$((count + 1))
  if [ ! -f "$here/docs/screens/$name" ]; then
    echo "docs/screens/$name is missing (run book/screens.sh)"; status=1
  elif ! cmp -s "$f" "$here/docs/screens/$name"; then
    echo "docs/screens/$name differs from what the reader draws now"; status=1
  fi
done
echo "$count screens compared"
exit $status
