#!/usr/bin/env bash
# The running game tells the window system what the desktop metadata say:
# on X11 its window carries the desktop entry's icon, pixel for pixel; on
# Wayland it names itself by the application id, which desktops match to
# its menu entry.
#
#   window.sh GAME APP_ID ICON_PNG
set -euo pipefail
game=$1 id=$2 png=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# Run by wayland.sh on its Weston (see the end): the game's own protocol log
# shows the id it gives its window.
if [ "${WINDOW_SH_WAYLAND:-}" = 1 ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  WAYLAND_DEBUG=client "$game" 2>"$log" &
  pid=$!
  for ((i = 0; i < 100; i++)); do
    grep -q 'set_app_id(' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  named=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)").*/\1/p' "$log" | head -n1)
  [ -n "$named" ] || { tail -n 20 "$log" >&2; fail "the game gave its Wayland window no application id"; }
  [ "$named" = "$id" ] || fail "the game names its Wayland window '$named', not $id"
  echo "the Wayland window is $named"
  exit 0
fi

source "$here/../xserver.sh"
xserver_start
"$game" >"$xserver_dir/game.log" 2>&1 &
game_pid=$!
on_exit_kill $game_pid
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $game_pid 2>/dev/null | head -n1) || true
[ -n "$window" ] || { cat "$xserver_dir/game.log" >&2; fail "the game's window was not mapped"; }
# _NET_WM_ICON: width, height, then each pixel as one ARGB number, row by
# row; the PNG's pixels the same way. A transparent pixel's hidden colour
# may differ.
shown=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n')
[ "$(head -n2 <<<"$shown" | paste -sd' ')" = "64 64" ] ||
  fail "the window's icon is not one 64 x 64 image: $(head -c 200 <<<"$shown")"
shown=$(tail -n +3 <<<"$shown" | awk '{ a = int($1 / 16777216); print a == 0 ? 0 : $1 }')
wanted=$(convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
  awk '{ printf "%.0f\n", $4 == 0 ? 0 : (($4 * 256 + $1) * 256 + $2) * 256 + $3 }')
[ "$(wc -l <<<"$shown")" = 4096 ] || fail "the window's icon holds $(wc -l <<<"$shown") pixels, not 64 x 64"
[ "$shown" = "$wanted" ] || fail "the window's icon is not $(basename "$png"): first difference at pixel \
$(diff <(echo "$shown") <(echo "$wanted") | sed -n '1s/[^0-9].*//p') (1 = top left)"
echo "the X11 window carries $(basename "$png")"

WINDOW_SH_WAYLAND=1 bash "$here/wayland.sh" bash "$here/window.sh" "$game" "$id" "$png"
