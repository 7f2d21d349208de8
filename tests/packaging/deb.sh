#!/usr/bin/env bash
# The Debian package, as a user gets it: builds it with CPack from the build
# tree, checks its control fields and its exact file list, unpacks it with
# dpkg-deb and starts the unpacked game on a private Xvfb until its window is
# mapped and shows the red prize.
#
#   deb.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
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
expected="./usr/bin/petlyanka
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/metainfo/$id.metainfo.xml"
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(echo "$actual") >&2 || true
  fail "the package's file list differs (< expected, > in the package)"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/petlyanka"
[ -x "$bin" ] || fail "usr/bin/petlyanka is not executable"
# The installed program must not reach back into the build tree.
dynamic=$(readelf -d "$bin")
if grep -E 'R(UN)?PATH' <<<"$dynamic" | grep -F "$(cd "$build" && pwd)" >&2; then
  fail "the packaged binary has a run path into the build tree"
fi
# The desktop entry starts the packaged program and names the packaged icon.
grep -qx "Exec=petlyanka" "$root/usr/share/applications/$id.desktop" || fail "Exec is not petlyanka"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Icon is not $id"

xserver_start
xdotool mousemove 0 0
"$bin" >"$work/game.log" 2>&1 &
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
wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
class=$(xprop -id "$window" WM_CLASS)
[[ $class == *"\"$wmclass\""* ]] || fail "the window's class $class is not StartupWMClass=$wmclass"
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 143 ] || fail "the game ended with status $status instead of by SIGTERM"
echo "the package $(basename "$deb") holds the expected files, and its game showed its first frame"
