#!/usr/bin/env bash
# The Debian package, as a user gets it: builds it with CPack from the build
# tree, checks its control fields and its exact file list, runs lintian on it,
# installs it with dpkg into an empty root and starts the installed game, the
# way its menu entry says, on a private Xvfb until its window is mapped and
# shows the red prize.
#
# The root holds no files but the package's; its dpkg database is a copy of
# this machine's, so dpkg itself checks every Depends against the packages
# installed here, whose libraries the game then runs with.
#
#   deb.sh SOURCE_DIR BUILD_DIR VERSION APP_ID VERSIONINFO_DUMP
set -euo pipefail
src=$1 build=$2 version=$3 id=$4 dump=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../xserver.sh"

work=$(mktemp -d)
game=
cleanup() {
  if [ -n "$game" ]; then
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  xserver_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Every info and pedantic finding that remains is explained in the install
# notes; a new one fails until it is.
explained() {
  local tag
  for tag in "$@"; do
    grep -qF "\`$tag\`" "$src/docs/install.md" || fail "$tag is not explained in docs/install.md"
  done
}

(cd "$build" && timeout 300 cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$work/out/petlyanka_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package $(basename "$deb")"; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = petlyanka ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
# dpkg-shlibdeps found the libraries from the binary: Qt's and the C library.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qE "(^|, )${lib//+/\\+}( \\(|,|\$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# Exactly these files, and no others (no build helpers, tests or benchmarks).
expected="./usr/games/petlyanka
./usr/share/applications/$id.desktop
./usr/share/doc/petlyanka/changelog.gz
./usr/share/doc/petlyanka/copyright
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man6/petlyanka.6.gz
./usr/share/man/ru/man6/petlyanka.6.gz
./usr/share/metainfo/$id.metainfo.xml"
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(echo "$actual") >&2 || true
  fail "the package's file list differs (< expected, > in the package)"
fi

# Debian's checker: no error or warning at all; info, pedantic and
# experimental findings are shown and must be explained.
status=0
lintian --fail-on error,warning --display-level '>=pedantic' --display-experimental "$deb" \
  >"$work/lintian.log" 2>&1 || status=$?
# (It warns on stderr when run as root; that says nothing about the package.)
findings=$(grep -v '^running with root privileges' "$work/lintian.log" || true)
[ -z "$findings" ] || echo "$findings"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
explained $(sed -n 's/^[IPX]: [^ ]*: \([^ ]*\).*/\1/p' <<<"$findings")

root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$root/var/log"
cp /var/lib/dpkg/status "$admin/status"
touch "$admin/available"
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
# dpkg warns once for each package of the copied database whose file list
# is not in the root: that is the point of the empty root.
if ! dpkg "${as_user[@]}" --root="$root" --log="$root/var/log/dpkg.log" -i "$deb" \
     >"$work/dpkg.log" 2>&1; then
  grep -v 'files list file for package' "$work/dpkg.log" >&2
  fail "dpkg could not install the package"
fi
[ "$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' petlyanka)" = "ii " ] ||
  fail "dpkg does not list petlyanka as installed"

bin="$root/usr/games/petlyanka"
[ -x "$bin" ] || fail "usr/games/petlyanka is not executable"
dynamic=$(readelf -d "$bin")
! grep -E 'R(UN)?PATH' <<<"$dynamic" >&2 || fail "the packaged binary has a run path"
# Stripping kept the version note the About window reads.
info=$("$dump" "$bin") || fail "the installed game has no readable version note"
[[ $info == *"\"file_version\": [${version//./,}]"* ]] ||
  fail "the installed game's version note does not say $version: $info"

# The installed desktop entry and metainfo pass their validators; the
# metainfo without a warning, and its pedantic hints explained.
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net --strict --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the installed metainfo is not valid"; }
explained $(sed -n 's/^P: [^ ]* \([^ ]*\).*/\1/p' "$work/appstream.log")

# The menu entry names the program by its full path, so it starts even where
# the session's PATH lacks /usr/games; started here from inside the root.
exec=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec" = /usr/games/petlyanka ] || fail "the menu entry starts '$exec', not /usr/games/petlyanka"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"

xserver_start
xdotool mousemove 0 0
env PATH=/usr/bin:/bin "$root$exec" >"$work/game.log" 2>&1 &
game=$!
window=$(xserver_wait_window 'Петлянка' 30)
[ -n "$window" ] || { cat "$work/game.log" >&2; fail "the game's window was not mapped"; }
capture_with_prize "$window" "$work/shot.png" 30 || fail "the window never showed the red prize"
kill -0 "$game" 2>/dev/null || { cat "$work/game.log" >&2; fail "the game died after its first frame"; }
# The window carries the built-in icon, and its class matches the desktop
# entry's StartupWMClass.
# (Whole outputs are read into variables: with pipefail, grep -q stopping
# early would fail the pipeline by its writer's SIGPIPE.)
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == *'Icon (64 x 64)'* ]] || fail "the window has no 64 x 64 icon"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
class=$(xprop -id "$window" WM_CLASS)
[[ $class == *"\"$wmclass\""* ]] || fail "the window's class $class is not StartupWMClass=$wmclass"
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 143 ] || fail "the game ended with status $status instead of by SIGTERM"
echo "the package $(basename "$deb") is lintian-clean, installs with dpkg, and its game showed its first frame"
