# Sourced by the screen scripts of the sample book (screens.sh,
# elements-screens.sh, notes-screens.sh): takes BUILD_DIR and OUT_DIR from
# the script's arguments (defaults: build, docs/screens), makes a work
# directory removed at the end, and reads the book headless.
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="${2:-$here/docs/screens}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run_book NAME ADAPTER KEYS [reader options...]: the sample book copied
# into a directory of its own (so each run starts without notes or
# settings) and read headless with KEYS, without sound.
run_book() {
  local name="$1" adapter="$2" keys="$3"; shift 3
  local book="$work/$name"
  mkdir -p "$book"
  cp "$build/13.cpz" "$book/"
  (cd "$book" && "$build/lector" --headless --adapter="$adapter" --book="$book" /NOSON --keys="$keys" "$@" > /dev/null)
}
