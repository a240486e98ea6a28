#!/bin/bash
# Installs the build into a temporary DESTDIR, runs the installed programs
# from there (the reader opens the installed sample book), checks the desktop
# file, the metainfo and the man pages, and uninstalls: nothing of ours is
# left, not even a directory. Then installs for real into prefixes of its
# own, one empty and one with another program's desktop entry and MIME type:
# the install registers the .cpz type in the desktop's caches; the uninstall
# takes it out of them again, removes the caches that describe nothing and
# the directories the install made, and keeps the neighbours.
#   tests/install/install_runs.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /opt/lector-test > /dev/null
root="$dest/opt/lector-test"
fail() { echo "FAIL: $*" >&2; exit 1; }
meta=share/metainfo/org.lectorcpz.Lector.metainfo.xml
for f in bin/lector bin/cpz share/lector/13.cpz share/man/man1/lector.1.gz share/man/man1/cpz.1.gz \
         share/applications/lector.desktop share/mime/packages/lector.xml $meta \
         share/doc/lector/README.md share/doc/lector/copyright share/doc/lector/changelog.gz \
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
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$root/$meta" > "$dest/as.txt" 2>&1 || fail "metainfo: $(cat "$dest/as.txt")"
  rm "$dest/as.txt"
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
  warnings="$(MANWIDTH=80 man -l "$root/share/man/man1/$page.1.gz" 2>&1 > /dev/null || true)"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  MANWIDTH=80 man -l "$root/share/man/man1/$page.1.gz" 2> /dev/null | grep -q -- '--version' || fail "man $page lacks --version"
done
# The uninstall removes every file the install wrote.
# (The reader's own files of that run are not part of the install.)
rm -rf "$work" "$root"/share/lector/*.cfg "$root"/share/lector/n*.idx "$root"/share/lector/n*.txt
DESTDIR="$dest" cmake -P "$build/uninstall.cmake" > /dev/null
left="$(find "$dest" -mindepth 1)"
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install, run and uninstall: ok"

# For real (no DESTDIR) into a prefix: the desktop's caches.
for tool in update-mime-database update-desktop-database; do
  command -v $tool > /dev/null || fail "$tool is missing (make test-deps)"
done
neighbour() {  # another program's desktop entry and MIME type, with their caches
  mkdir -p "$1/share/applications" "$1/share/mime/packages"
  printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=text/x-other;\n' \
    > "$1/share/applications/other.desktop"
  printf '<?xml version="1.0"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">%s</mime-info>\n' \
    '<mime-type type="text/x-other"><comment>other</comment><glob pattern="*.other"/></mime-type>' \
    > "$1/share/mime/packages/other.xml"
  update-mime-database "$1/share/mime" > /dev/null 2>&1
  update-desktop-database "$1/share/applications" > /dev/null 2>&1
}
for case in empty neighbours; do
  prefix="$dest/$case/prefix"
  mkdir -p "$dest/$case"
  [ $case = neighbours ] && neighbour "$prefix"
  cmake --install "$build" --prefix "$prefix" > /dev/null
  grep -q 'application/x-cpz-book:\*\.cpz' "$prefix/share/mime/globs2" || fail "$case: the install did not register *.cpz"
  grep -q '^application/x-cpz-book=lector.desktop' "$prefix/share/applications/mimeinfo.cache" ||
    fail "$case: the install did not register lector.desktop"
  cmake -P "$build/uninstall.cmake" > /dev/null
  if [ $case = empty ]; then
    # The prefix itself was made by the install.
    [ ! -e "$prefix" ] || fail "$case: left after uninstall: $(find "$prefix")"
  else
    left="$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')"
    # The neighbours' files, their media type and the caches made from them.
    expected="./share ./share/applications ./share/applications/mimeinfo.cache ./share/applications/other.desktop"
    expected+=" ./share/mime ./share/mime/XMLnamespaces ./share/mime/aliases ./share/mime/generic-icons"
    expected+=" ./share/mime/globs ./share/mime/globs2 ./share/mime/icons ./share/mime/magic ./share/mime/mime.cache"
    expected+=" ./share/mime/packages ./share/mime/packages/other.xml ./share/mime/subclasses ./share/mime/text"
    expected+=" ./share/mime/text/x-other.xml ./share/mime/treemagic ./share/mime/types ./share/mime/version "
    [ "$left" = "$expected" ] || fail "$case: after uninstall: $left"
    ! grep -rq 'cpz' "$prefix/share/mime" "$prefix/share/applications" || fail "$case: the caches still name .cpz books"
    grep -q 'text/x-other:\*\.other' "$prefix/share/mime/globs2" || fail "$case: the neighbour's type went"
    grep -q '^text/x-other=other.desktop' "$prefix/share/applications/mimeinfo.cache" || fail "$case: the neighbour's entry went"
  fi
done
echo "install and uninstall for real, caches and directories: ok"
