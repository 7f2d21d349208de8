# Sourced by tests/e2e/play.sh (as PLAY_MORE) when it plays the game built
# for Windows under Wine, once the level has restarted:
# - the window's title is exactly "Петлянка";
# - "Пуск!" and the level caption are bold (their ink against the same texts
#   drawn regular); screenshots of the main window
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

# Bold where the design says bold: the ink (pixels darker than mid-grey) of
# "Пуск!" (19 px) and "Уровень 1" (13 px) in the window, against the same
# texts in Wine's regular Tahoma drawn by ImageMagick, also through
# FreeType. Measured on 2026-12-17: the game's 342 and 258 against 206 and
# 146 (1.66 and 1.77 times); drawn regular by GDI in the game, 271 and 165
# (1.32 and 1.13 times).
ink_in_window() {
  convert "$PLAY_SHOTS/main.png" -crop "$3x$4+$((fx - FIELD_X + $1))+$((fy - FIELD_Y + $2))" +repage \
    -colorspace gray -threshold 50% -format '%[fx:round(w*h*(1-mean))]' info:
}
ink_regular() {
  convert -font "$WINE_TAHOMA" -density 72 -pointsize "$2" label:"$1" \
    -colorspace gray -threshold 50% -format '%[fx:round(w*h*(1-mean))]' info:
}
check_bold() { # TEXT PIXELS LEFT TOP WIDTH HEIGHT: the text's box in the window
  local bold regular
  bold=$(ink_in_window "$3" "$4" "$5" "$6") regular=$(ink_regular "$1" "$2")
  echo "\"$1\": ink $bold in the window, $regular drawn regular"
  ((bold * 10 >= regular * 14)) || { echo "FAIL: \"$1\" is not bold"; exit 1; }
}
# Inside the Start button's frame and focus rectangle; the level caption up
# to well before the "?".
check_bold "Пуск!" 19 378 93 67 31
check_bold "Уровень 1" 13 8 8 100 17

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
