#!/bin/bash
# Checks the Debian package that `make deb` made, then installs it, runs it
# and purges it:
#  - its name, version and architecture, the libraries it depends on, its
#    description, its files (all under /usr, man pages and changelog
#    compressed), no maintainer scripts;
#  - lintian finds no error and no warning; the AppStream metainfo and the
#    desktop entry validate and agree with the MIME type;
#  - installed into a throw-away root (a dpkg database of its own that knows
#    the host's libraries), the programs say the version, the reader opens
#    the installed sample book headless as a user who cannot write there,
#    and the purge leaves nothing;
#  - as root, on a machine where the package is not installed, the same for
#    real with apt: the package system's triggers register the .cpz type and
#    the menu entry, and after the purge the machine's MIME and desktop
#    caches are as they were (LECTOR_DEB_HOST_INSTALL=0 skips this part).
#   tests/deb/deb_installs.sh BUILD_DIR   (the build-deb directory)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
version="$(sed -n 's/^project(Lector VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
deb="$build/lector_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $deb (make deb)"
tmp="$(mktemp -d)"
chmod 755 "$tmp"
host_installed=0
cleanup() {
  if [ "$host_installed" = 1 ]; then
    apt-get -o DPkg::Lock::Timeout=600 purge -y -q lector > /dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# --- The package's fields and files ------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lector ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), CMakeLists.txt says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends="$(field Depends)"
# Worked out from the binaries: each library with the version it needs.
for lib in libc6 libsdl2-2.0-0 libpng16-16 libcairo2 libzip4 libstdc++6; do
  [[ ", $depends" == *", $lib (>= "[0-9]* ]] || fail "Depends lacks a versioned $lib: $depends"
done
description="$(field Description)"
grep -q 'electronic books' <<< "$description" || fail "no English description"
grep -q 'libros electrónicos' <<< "$description" || fail "no Spanish description"
control="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')"
[ "$control" = "control md5sums " ] || fail "control files: $control (no maintainer scripts wanted)"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$tmp/contents"
outside="$(grep -v -e '^/$' -e '^/usr/' "$tmp/contents" || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"
appstream_id=org.lectorcpz.Lector
for f in /usr/bin/lector /usr/bin/cpz /usr/share/lector/13.cpz /usr/share/lector/paginas.mod \
         /usr/share/man/man1/lector.1.gz /usr/share/man/man1/cpz.1.gz \
         /usr/share/applications/lector.desktop /usr/share/mime/packages/lector.xml \
         /usr/share/metainfo/$appstream_id.metainfo.xml \
         /usr/share/icons/hicolor/16x16/apps/lector.png /usr/share/icons/hicolor/256x256/apps/lector.png \
         /usr/share/doc/lector/copyright /usr/share/doc/lector/changelog.gz; do
  grep -qx "$f" "$tmp/contents" || fail "$f is not in the package"
done
! grep -E '/man/.*\.[0-9]$' "$tmp/contents" || fail "a man page is not compressed"

mkdir "$tmp/x"
dpkg-deb -x "$deb" "$tmp/x"
for gz in "$tmp"/x/usr/share/man/man1/*.gz "$tmp/x/usr/share/doc/lector/changelog.gz"; do
  gzip -t "$gz" || fail "$gz is damaged"
  # gzip -n: no name and no time stamp in the header (bytes 4 to 7).
  [ "$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ')" = 00000000 ] || fail "$gz carries a time stamp"
done
warnings="$(MANWIDTH=80 man -l "$tmp/x/usr/share/man/man1/lector.1.gz" 2>&1 > /dev/null || true)"
[ -z "$warnings" ] || fail "man lector: $warnings"
# The changelog's newest entry is this version.
zcat "$tmp/x/usr/share/doc/lector/changelog.gz" > "$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not $version"
# The copyright names our licence and the fonts' packages' terms.
for lic in Expat Zlib OFL-1.1 Hershey; do
  grep -q "^License: $lic$" "$tmp/x/usr/share/doc/lector/copyright" || fail "copyright lacks $lic"
done

# --- lintian: no error, no warning -----------------------------------------
command -v lintian > /dev/null || fail "lintian is missing (make test-deps)"
lintian_out="$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
[ -z "$lintian_out" ] || echo "$lintian_out"
! grep -q '^[EW]: ' <<< "$lintian_out" || fail "lintian reports errors or warnings"

# --- The metainfo, the desktop entry and the MIME type agree ----------------
meta="$tmp/x/usr/share/metainfo/$appstream_id.metainfo.xml"
# validate-tree checks the metainfo with the desktop entry it launches.
appstreamcli validate-tree --no-net "$tmp/x" > "$tmp/as.txt" 2>&1 || fail "appstreamcli: $(cat "$tmp/as.txt")"
desktop="$tmp/x/usr/share/applications/lector.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
launchable="$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$meta")"
[ -f "$tmp/x/usr/share/applications/$launchable" ] || fail "the launchable $launchable is not in the package"
meta_type="$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$meta")"
desktop_type="$(sed -n 's|^MimeType=\(.*\);$|\1|p' "$desktop")"
mime_type="$(sed -n 's|.*<mime-type type="\([^"]*\)".*|\1|p' "$tmp/x/usr/share/mime/packages/lector.xml")"
[ "$meta_type" = "$mime_type" ] && [ "$desktop_type" = "$mime_type" ] ||
  fail "types differ: metainfo $meta_type, desktop $desktop_type, MIME $mime_type"
[ "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$meta")" = "$appstream_id" ] || fail "metainfo id"
grep -q "<release version=\"$version\"" "$meta" || fail "the metainfo lacks release $version"

# --- Running the installed programs -----------------------------------------
# run_installed BIN: the programs in BIN; the reader runs with a fresh HOME
# and, as a user does, cannot write the installed book's directory (as root
# it runs as nobody; otherwise the directory is made read-only for the run).
run_installed() {
  local bin="$1" home="$tmp/home"
  rm -rf "$home"; mkdir -p "$home"
  [ "$("$bin/lector" --version)" = "lector $version" ] || fail "$bin/lector --version: $("$bin/lector" --version)"
  [ "$("$bin/cpz" --version)" = "cpz $version" ] || fail "$bin/cpz --version"
  local as=()
  local book="$bin/../share/lector"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    chmod a-w "$book"
  fi
  local rc=0
  (cd "$home" && "${as[@]}" env HOME="$home" XDG_DATA_HOME= "$bin/lector" --headless --trace /NOSON \
     --keys="wait 10s Enter wait 10s PgDn wait 10s" > "$home/out.txt" 2> "$home/err.txt") || rc=$?
  [ "$(id -u)" -eq 0 ] || chmod u+w "$book"
  [ "$rc" = 0 ] || fail "$bin/lector ended with $rc: $(cat "$home/err.txt")"
  grep -q '^page -1 ' "$home/err.txt" || fail "the installed sample book did not open: $(cat "$home/err.txt")"
  grep -q '^page 0 ' "$home/err.txt" || fail "PgDn did not reach the contents"
  "$bin/cpz" catalogue "$bin/../share/lector" | grep -q '"BookCode": "13"' || fail "cpz cannot read the installed book"
}

# --- Into a throw-away root --------------------------------------------------
root="$tmp/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: > "$admin/available"
# The root's database holds the host's entries of the packages depended on,
# so that dpkg checks the dependencies against the host's versions.
: > "$admin/status"
for p in $(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<< "$depends"); do
  entry="$(dpkg-query -s "$p" 2>/dev/null)" || fail "$p (a dependency) is not installed"
  printf '%s\n\n' "$entry" >> "$admin/status"
  list="$p"
  grep -q '^Multi-Arch: same' <<< "$entry" && list="$p:$(sed -n 's/^Architecture: //p' <<< "$entry")"
  : > "$admin/info/$list.list"
done
not_root=()
[ "$(id -u)" -eq 0 ] || not_root=(--force-not-root)
dpkg "${not_root[@]}" --root="$root" -i "$deb" > "$tmp/dpkg.txt" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.txt")"
dpkg-query --admindir="$admin" -W -f='${Status}' lector | grep -q 'install ok installed' ||
  fail "lector is not installed in the throw-away root"
run_installed "$root/usr/bin"
dpkg "${not_root[@]}" --root="$root" --purge lector > "$tmp/dpkg.txt" 2>&1 || fail "dpkg --purge: $(cat "$tmp/dpkg.txt")"
left="$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')"
[ -z "$left" ] || fail "left in the throw-away root after the purge: $left"
! dpkg-query --admindir="$admin" -W -f='${Status}' lector 2>/dev/null | grep -q installed ||
  fail "the throw-away root's database still has lector"
echo "package checked and lintian-clean; installed, run and purged in a throw-away root: ok"

# --- On this machine, for real ----------------------------------------------
if [ "${LECTOR_DEB_HOST_INSTALL:-1}" = 0 ]; then
  echo "installing on this machine: skipped (LECTOR_DEB_HOST_INSTALL=0)"; exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "installing on this machine: skipped (not root)"; exit 0
fi
if dpkg-query -W -f='${Status}' lector 2>/dev/null | grep -q 'installed'; then
  echo "installing on this machine: skipped (a lector package is installed here)"; exit 0
fi
# One such run at a time on a machine.
exec 9> /tmp/lector-deb-host-install.lock
flock -w 900 9 || fail "another run holds /tmp/lector-deb-host-install.lock"
caches=(/usr/share/mime/mime.cache /usr/share/mime/globs2 /usr/share/mime/types
        /usr/share/applications/mimeinfo.cache)
snapshot() { for c in "${caches[@]}"; do if [ -f "$c" ]; then md5sum "$c"; else echo "none $c"; fi; done; }
snapshot > "$tmp/caches-before"
host_installed=1
apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$deb" \
  > "$tmp/apt.txt" 2>&1 || fail "apt-get install: $(cat "$tmp/apt.txt")"
# The triggers of shared-mime-info and desktop-file-utils made the caches.
grep -q '^50:application/x-cpz-book:\*\.cpz$' /usr/share/mime/globs2 ||
  fail "the MIME trigger did not register *.cpz"
grep -q '^application/x-cpz-book=.*lector\.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "the desktop trigger did not register lector.desktop"
run_installed /usr/bin
apt-get -o DPkg::Lock::Timeout=600 purge -y -q lector > "$tmp/apt.txt" 2>&1 ||
  fail "apt-get purge: $(cat "$tmp/apt.txt")"
host_installed=0
while read -r f; do
  [ "$f" = / ] || [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after the purge"
done < "$tmp/contents"
for d in /usr/share/lector /usr/share/doc/lector; do
  [ ! -e "$d" ] || fail "$d is left after the purge"
done
! dpkg-query -W -f='${Status}' lector 2>/dev/null | grep -q 'installed' || fail "dpkg still lists lector"
snapshot > "$tmp/caches-after"
diff "$tmp/caches-before" "$tmp/caches-after" > /dev/null ||
  fail "the caches differ after the purge: $(diff "$tmp/caches-before" "$tmp/caches-after")"
echo "installed with apt on this machine, registered by the triggers, run and purged: ok"
