#!/bin/bash
# The sample book's screens are rendered by book/screens.sh (VGA 640x480 with
# /V, VGA 640x350, CGA) into docs/screens/; this is kept as a short way to it.
# Usage: tests/app/render_screens.sh [BUILD_DIR] [OUT_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
exec "$here/book/screens.sh" "$@"
