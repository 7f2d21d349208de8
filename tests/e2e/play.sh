#!/usr/bin/env bash
# Plays the real game through a real X server with the real pointer: Start puts
# the pointer on the path, tracing the path reaches a prize and a new one
# appears, leaving the path darkens the window and restarts the level.
#
# The game runs in real time here; the script waits for what it expects to
# see, up to a deadline, rather than for fixed times, so a loaded machine
# slows it down instead of failing it and an idle one does not wait for
# nothing.
#
#   [PLAY_TITLE=TITLE] play.sh GAME [ARGUMENT...]
#
# starts the game, whose window is titled TITLE (Петлянка by default); a
# GAME that is a script must exec it, so that the process started here is
# the game. PLAY_MORE, when set, names a script sourced at
# the end, with the game still running, for checks of one build only.
set -euo pipefail
# The window's title, in the language the game runs in.
title=${PLAY_TITLE:-Петлянка}
. "$(dirname "$0")/../xserver.sh"
# The game's colours and sizes.
. "$(dirname "$0")/../e2e-constants.sh"
xserver_start

# Runs "$@" every 0.1 s until it succeeds; fails after $deadline seconds.
deadline=10
until_true() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# The prize on the field now: its red pixels and their middle.
read_prize() { read -r reds px py < <(colour_centroid $COLOUR_PRIZE "$fx" "$fy" $FIELD_WIDTH $FIELD_HEIGHT); }

"$@" &
game_pid=$!
on_exit_kill $game_pid
# Generous: on a machine loaded by parallel tests a start can take seconds.
wid=$(xserver_wait_window "$title" 30)
[ -n "$wid" ] || { echo "FAIL: the window never appeared"; exit 1; }
# On X11 nothing of Wayland's is loaded: the pointer placement for Wayland
# finds the client library only where Qt's Wayland platform has loaded it.
if grep -q 'libwayland-client' "/proc/$game_pid/maps"; then
  echo "FAIL: the game loaded the Wayland client library on X11"; exit 1
fi
# Its libraries are looked for only where the system keeps them: an empty
# entry of a run path would search the directory it was started from.
if readelf -d "/proc/$game_pid/exe" | grep -qE '\((RPATH|RUNPATH)\)'; then
  echo "FAIL: the game has a run path: $(readelf -d "/proc/$game_pid/exe" | grep -E 'RPATH|RUNPATH')"; exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y: the client area's origin
fx=$((X + FIELD_X)) fy=$((Y + FIELD_Y))               # the play field's origin

full_prize() { read_prize && [ "$reds" -gt 100 ]; }
until_true full_prize || { echo "FAIL: no prize on the field ($reds red pixels)"; exit 1; }
echo "first prize at $px,$py ($reds red pixels)"

# Enter clicks Start: the button goes and the pointer lands on the path's start.
xdotool mousemove $((X + 5)) $((Y + 470))            # somewhere off the field
# No window manager runs here, so focus is given directly (waiting for the
# focus event with --sync would wait for a manager that never answers).
xdotool windowfocus "$wid"
sleep 0.2
xdotool key Return
sx=$((fx + START_X)) sy=$((fy + START_Y))
pointer_on_start() {
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" -eq "$sx" ] && [ "$Y" -eq "$sy" ]
}
deadline=5 until_true pointer_on_start || { echo "FAIL: pointer at $X,$Y, not on the start $sx,$sy"; exit 1; }
path_shown() { [ "$(pixel_at "$sx" "$sy")" = $COLOUR_PATH ]; }
deadline=5 until_true path_shown || { echo "FAIL: the Start button still covers the path"; exit 1; }

# Trace the straight first segment to its prize in small real moves.
steps=24
for i in $(seq 1 $steps); do
  xdotool mousemove $((sx + (px - sx) * i / steps)) $((sy + (py - sy) * i / steps))
  sleep 0.01
done
px1=$px py1=$py
new_prize() { read_prize && [ "$reds" -ge 50 ] && { [ "$px" -ne "$px1" ] || [ "$py" -ne "$py1" ]; }; }
until_true new_prize || { echo "FAIL: no new prize after reaching the first ($reds red at $px,$py)"; exit 1; }
echo "second prize at $px,$py"

# Jump onto the ground: the window darkens, then the level starts again.
gx=$((fx + 3)) gy=$((fy + 3))
[ "$(pixel_at "$gx" "$gy")" = $COLOUR_GROUND ] || { echo "FAIL: expected ground at the field's corner"; exit 1; }
xdotool mousemove "$gx" "$gy"
dark() { [ "$(pixel_at "$gx" "$gy")" = $COLOUR_DARK ]; }
deadline=5 until_true dark || { echo "FAIL: the window did not darken"; exit 1; }
ground() { [ "$(pixel_at "$gx" "$gy")" = $COLOUR_GROUND ]; }
until_true ground || { echo "FAIL: the field was not repainted after the dark frame"; exit 1; }
btn=$(pixel_at "$sx" "$sy")
[ "$btn" != $COLOUR_PATH ] || { echo "FAIL: the Start button is not back over the path's start"; exit 1; }
until_true full_prize || { echo "FAIL: no full prize after the restart ($reds red pixels)"; exit 1; }
echo "restarted with a prize at $px,$py"
[ -z "${PLAY_MORE:-}" ] || . "$PLAY_MORE"
echo "PASS"
