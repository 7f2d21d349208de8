#!/usr/bin/env bash
# Plays the real game through a real X server with the real pointer: Start puts
# the pointer on the path, tracing the path reaches a prize and a new one
# appears, leaving the path darkens the window and restarts the level.
set -euo pipefail
game=$1
. "$(dirname "$0")/../xserver.sh"
xserver_start

"$game" &
on_exit_kill $!
# Generous: on a machine loaded by parallel tests a start can take seconds.
wid=$(xserver_wait_window 'Петлянка' 30)
[ -n "$wid" ] || { echo "FAIL: the window never appeared"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y: the client area's origin
fx=$((X + 8)) fy=$((Y + 25))                         # the play field's origin
sleep 0.3

read -r reds px py < <(colour_centroid FF0000 "$fx" "$fy" 624 415)
[ "$reds" -gt 100 ] || { echo "FAIL: no prize on the field ($reds red pixels)"; exit 1; }
echo "first prize at $px,$py ($reds red pixels)"

# Enter clicks Start: the button goes and the pointer lands on the path's start.
xdotool mousemove $((X + 5)) $((Y + 470))            # somewhere off the field
# No window manager runs here, so focus is given directly (waiting for the
# focus event with --sync would wait for a manager that never answers).
xdotool windowfocus "$wid"
sleep 0.2
xdotool key Return
sx=$((fx + 403)) sy=$((fy + 83))
for _ in $(seq 50); do
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" -eq "$sx" ] && [ "$Y" -eq "$sy" ] && break
  sleep 0.05
done
eval "$(xdotool getmouselocation --shell)"
[ "$X" -eq "$sx" ] && [ "$Y" -eq "$sy" ] || { echo "FAIL: pointer at $X,$Y, not on the start $sx,$sy"; exit 1; }
[ "$(pixel_at "$sx" "$sy")" = C0C0C0 ] || { echo "FAIL: the Start button still covers the path"; exit 1; }

# Trace the straight first segment to its prize in small real moves.
steps=24
for i in $(seq 1 $steps); do
  xdotool mousemove $((sx + (px - sx) * i / steps)) $((sy + (py - sy) * i / steps))
  sleep 0.01
done
sleep 0.5
read -r reds2 px2 py2 < <(colour_centroid FF0000 "$fx" "$fy" 624 415)
if [ "$reds2" -lt 50 ] || { [ "$px2" -eq "$px" ] && [ "$py2" -eq "$py" ]; }; then
  echo "FAIL: no new prize after reaching the first ($reds2 red at $px2,$py2)"; exit 1
fi
echo "second prize at $px2,$py2"

# Jump onto the ground: the window darkens, then the level starts again.
gx=$((fx + 3)) gy=$((fy + 3))
[ "$(pixel_at "$gx" "$gy")" = 00B700 ] || { echo "FAIL: expected ground at the field's corner"; exit 1; }
xdotool mousemove "$gx" "$gy"
sleep 1.4
[ "$(pixel_at "$gx" "$gy")" = 404040 ] || { echo "FAIL: the window did not darken"; exit 1; }
sleep 1.6
[ "$(pixel_at "$gx" "$gy")" = 00B700 ] || { echo "FAIL: the field was not repainted after the dark frame"; exit 1; }
btn=$(pixel_at "$sx" "$sy")
[ "$btn" != C0C0C0 ] || { echo "FAIL: the Start button is not back over the path's start"; exit 1; }
read -r reds3 px3 py3 < <(colour_centroid FF0000 "$fx" "$fy" 624 415)
[ "$reds3" -gt 100 ] || { echo "FAIL: no full prize after the restart"; exit 1; }
echo "restarted with a prize at $px3,$py3"
echo "PASS"
