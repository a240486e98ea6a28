#!/bin/bash
# Installs the build into a temporary DESTDIR, runs the installed programs
# from there (the reader opens the installed sample book), checks the desktop
# file and the man pages, and uninstalls: nothing of ours is left.
#   tests/install/install_runs.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/lector-test > /dev/null
root="$dest/opt/lector-test"
fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/lector bin/cpz share/lector/13.cpz share/man/man1/lector.1 share/man/man1/cpz.1 \
         share/applications/lector.desktop share/mime/packages/lector.xml \
         share/icons/hicolor/16x16/apps/lector.png share/icons/hicolor/48x48/apps/lector.png \
         share/icons/hicolor/256x256/apps/lector.png; do
  [ -e "$root/$f" ] || fail "$f was not installed"
done
# Both programs say the build's version.
v1="$("$root/bin/lector" --version)"; v2="$("$root/bin/cpz" --version)"
[ "${v1#lector }" = "${v2#cpz }" ] || fail "versions differ: $v1 / $v2"
# The installed reader, started elsewhere, opens the installed sample book.
work="$dest/run"; mkdir -p "$work"
(cd "$work" && "$root/bin/lector" --headless --trace /NOSON --keys="wait 10s Enter wait 10s PgDn wait 10s" \
   > "$work/out.txt" 2> "$work/err.txt") || fail "lector ended with $?: $(cat "$work/err.txt")"
grep -q '^page -1 ' "$work/err.txt" || fail "the sample book did not open: $(cat "$work/err.txt")"
grep -q '^page 0 ' "$work/err.txt" || fail "PgDn did not reach the contents"
# The installed book tool reads the installed book.
"$root/bin/cpz" catalogue "$root/share/lector" | grep -q '"BookCode": "13"' || fail "cpz cannot read the book"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/share/applications/lector.desktop" || fail "desktop file"
fi
if command -v update-mime-database > /dev/null; then
  # The MIME entry compiles, in a database of its own.
  mkdir -p "$dest/mime/packages"
  cp "$root/share/mime/packages/lector.xml" "$dest/mime/packages/"
  update-mime-database "$dest/mime" > /dev/null 2>&1 || fail "update-mime-database"
  grep -q 'application/x-cpz-book:\*\.cpz' "$dest/mime/globs2" || fail "MIME globs: $(cat "$dest/mime/globs2")"
  rm -rf "$dest/mime"
fi
for page in lector cpz; do
  warnings="$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2>&1 > /dev/null || true)"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  MANWIDTH=80 man -l "$root/share/man/man1/$page.1" 2> /dev/null | grep -q -- '--version' || fail "man $page lacks --version"
done
# The uninstall removes every file the install wrote.
# (The reader's own files of that run are not part of the install.)
rm -rf "$work" "$root"/share/lector/*.cfg "$root"/share/lector/n*.idx "$root"/share/lector/n*.txt
DESTDIR="$dest" cmake -P "$build/uninstall.cmake" > /dev/null
left="$(find "$dest" -type f)"
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install, run and uninstall: ok"
