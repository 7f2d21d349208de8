# Sourced by tests/e2e/play.sh (as PLAY_MORE) when it plays the game built
# for Windows under Wine, once the level has restarted:
# - the window's title is exactly "Петлянка"; screenshots of the main window
#   and of the About window go to $PLAY_SHOTS, for a person to look at the
#   fonts (Cyrillic in Windows' sans interface font, no boxes);
# - a click on "?" opens the About window, and Escape closes it;
# - Alt+F4, Windows' own close, during the dark frame ends the game with
#   status 0.
# Uses what play.sh has set: wid, fx, fy (the field's origin), gx, gy (a
# ground pixel), game_pid, and its helpers.

title=$(xdotool getwindowname "$wid")
[ "$title" = "Петлянка" ] || { echo "FAIL: the window is titled \"$title\""; exit 1; }
mkdir -p "$PLAY_SHOTS"
import -window root "$PLAY_SHOTS/main.png"

xdotool mousemove $((fx - FIELD_X + ABOUT_X)) $((fy - FIELD_Y + ABOUT_Y)) click 1
about=$(xserver_wait_window 'О программе' 10)
[ -n "$about" ] || { echo "FAIL: \"?\" opened no About window"; exit 1; }
# Its first frame may still be on its way.
sleep 1
import -window root "$PLAY_SHOTS/about.png"
echo "the About window opened; screenshots in $PLAY_SHOTS"
xdotool windowfocus "$about"
sleep 0.2
xdotool key Escape
about_gone() { [ -z "$(xdotool search --onlyvisible --name 'О программе' 2>/dev/null)" ]; }
until_true about_gone || { echo "FAIL: Escape did not close the About window"; exit 1; }

# Play again and leave the path; close while the window darkens.
xdotool windowfocus "$wid"
sleep 0.2
xdotool key Return
deadline=5 until_true pointer_on_start || { echo "FAIL: Start did not place the pointer again"; exit 1; }
xdotool mousemove "$gx" "$gy"
deadline=5 until_true dark || { echo "FAIL: the window did not darken the second time"; exit 1; }
xdotool key alt+F4
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }
until_true game_gone || { echo "FAIL: the game still runs 10 s after Alt+F4"; exit 1; }
status=0
wait "$game_pid" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: closed during the dark frame, the game ended with status $status"; exit 1; }
echo "closed during the dark frame with Alt+F4, the game ended with status 0"
