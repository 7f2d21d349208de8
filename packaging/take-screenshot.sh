#!/usr/bin/env bash
# Takes the screenshot shown by the README and the AppStream metainfo: builds
# the game, starts it on a private Xvfb, waits for its first frame with the
# prize and saves the window's picture.
#
#   packaging/take-screenshot.sh [BUILD_DIR] [OUTPUT_PNG]
#
# BUILD_DIR defaults to build-screenshot in the source tree (configured on
# first use), OUTPUT_PNG to docs/screenshot.png. Needs Xvfb, xdotool and
# ImageMagick (scripts/packages-test.d/packaging.txt).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build-screenshot}
out=${2:-$top/docs/screenshot.png}
. "$top/tests/xserver.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target petlyanka -- --quiet

game=
cleanup() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  xserver_cleanup
}
trap cleanup EXIT
xserver_start
# Keep the pointer off the window so nothing is hovered.
xdotool mousemove 0 0

"$build/src/petlyanka" &
game=$!
window=$(xserver_wait_window 'Петлянка' 20)
if [ -z "$window" ]; then
  echo "the game's window did not appear" >&2
  exit 1
fi
shot=$(mktemp --suffix=.png)
if ! capture_with_prize "$window" "$shot" 20; then
  rm -f "$shot"
  echo "the game's window never showed the prize" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
convert "$shot" -strip "$out"
rm -f "$shot"
echo "saved $out ($(identify -format '%wx%h' "$out"))"
