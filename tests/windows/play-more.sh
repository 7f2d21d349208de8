# Sourced by tests/e2e/play.sh (as PLAY_MORE) when it plays the game built
# for Windows under Wine, once the level has restarted:
# - the window's title is exactly "Петлянка";
# - "Пуск!" and the level caption are bold (their ink against the same texts
#   drawn regular); screenshots of the main window
#   and of the About window go to $PLAY_SHOTS, for a person to look at the
#   fonts (Cyrillic in Windows' sans interface font, no boxes);
# - the text is drawn as its font has it (text_as_drawn): bold where the
#   design says so, each word of it, the level's number included; evenly
#   spaced; no glyph cut;
# - a click on "?" opens the About window, and Escape closes it;
# - Alt+F4, Windows' own close, during the dark frame ends the game with
#   status 0;
# - then the game once more in English, its text looked at as in Russian.
# Uses what play.sh has set: wid, fx, fy (the field's origin), gx, gy (a
# ground pixel), game_pid, and its helpers, and the game's command line in
# "$@".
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

# text_as_drawn SHOT X Y PIXELS WEIGHT TEXT|--saying LANGUAGE, for the texts
# listed in main_texts and about_texts: the texts of a window whose client
# area is at X, Y in SHOT, against the same texts drawn by Qt from Wine's
# Tahoma (textink.cpp). Each box lies inside its control, with room around
# the text.
text_as_drawn() {
  local shot=$1 x=$2 y=$3 left top width height
  shift 3
  read -r left top width height
  "$PLAY_TEXTINK" "$WINE_TAHOMA" "$shot" $((x + left)) $((y + top)) "$width" "$height" "$@" ||
    { echo "FAIL: the text above is not drawn as its font has it; see $shot"; exit 1; }
}
# The main window: the Start button inside its frame and focus rectangle,
# the level caption and "?" on the window above the field.
main_texts() { # START LEVEL
  text_as_drawn "$PLAY_SHOTS/$shot" "$1" "$2" 19 bold "$3" <<<"378 93 67 31"
  text_as_drawn "$PLAY_SHOTS/$shot" "$1" "$2" 13 bold "$4" <<<"2 6 100 19"
  text_as_drawn "$PLAY_SHOTS/$shot" "$1" "$2" 13 bold "?" <<<"618 6 18 19"
}
# The About window: "Мудрые мысли" and the saying's lines in the box inside
# the sayings' frame, left of the scroll bar, for the first saying and three
# more drawn with ">". Under GDI some sayings happened to come out evenly (5
# and 7 of 34, in Russian and English), so one could pass by luck. All lie
# below the links by however much the window has grown from its design
# height (330) to give the second link a row of its own.
about_texts() { # ABOUT-WINDOW WISE-THOUGHTS LANGUAGE
  local X Y WIDTH HEIGHT i
  eval "$(xdotool getwindowgeometry --shell "$1")"
  local below=$((HEIGHT - 330))
  text_as_drawn "$PLAY_SHOTS/$shot" "$X" "$Y" 11 regular "$2" <<<"43 $((109 + below)) 130 19"
  for i in 1 2 3 4; do
    if ((i > 1)); then
      xdotool mousemove $((X + 388)) $((Y + 190 + below)) click 1
      sleep 0.5
      import -window root "$PLAY_SHOTS/$shot"
    fi
    text_as_drawn "$PLAY_SHOTS/$shot" "$X" "$Y" 11 regular --saying "$3" <<<"51 $((141 + below)) 306 99"
  done
}
eval "$(xdotool getwindowgeometry --shell "$wid")"
shot=main.png main_texts "$X" "$Y" "Пуск!" "Уровень 1"

xdotool mousemove $((fx - FIELD_X + ABOUT_X)) $((fy - FIELD_Y + ABOUT_Y)) click 1
about=$(xserver_wait_window 'О программе' 10)
[ -n "$about" ] || { echo "FAIL: \"?\" opened no About window"; exit 1; }
# Its first frame may still be on its way.
sleep 1
import -window root "$PLAY_SHOTS/about.png"
echo "the About window opened; screenshots in $PLAY_SHOTS"
shot=about.png about_texts "$about" "Мудрые мысли" ru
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

# The same texts in English: Wine takes Windows' display language, en-US,
# from the C locale, and the game its own from that.
LC_ALL=C.UTF-8 "$@" &
game_pid=$!
on_exit_kill $game_pid
wid=$(xserver_wait_window "^$PLAY_TITLE_EN\$" 30)
[ -n "$wid" ] || { echo "FAIL: the game in English showed no window \"$PLAY_TITLE_EN\""; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
fx=$((X + FIELD_X)) fy=$((Y + FIELD_Y))
until_true full_prize || { echo "FAIL: no prize on the field in English ($reds red pixels)"; exit 1; }
import -window root "$PLAY_SHOTS/main-en.png"
shot=main-en.png main_texts "$X" "$Y" "Start!" "Level 1"
xdotool mousemove $((X + ABOUT_X)) $((Y + ABOUT_Y)) click 1
about=$(xserver_wait_window "^$PLAY_ABOUT_EN\$" 10)
[ -n "$about" ] || { echo "FAIL: \"?\" opened no About window in English"; exit 1; }
sleep 1
import -window root "$PLAY_SHOTS/about-en.png"
shot=about-en.png about_texts "$about" "$PLAY_WISE_EN" en
xdotool windowfocus "$about"
sleep 0.2
xdotool key Escape
about_gone() { [ -z "$(xdotool search --onlyvisible --name "^$PLAY_ABOUT_EN\$" 2>/dev/null)" ]; }
until_true about_gone || { echo "FAIL: Escape did not close the About window in English"; exit 1; }
xdotool windowfocus "$wid"
sleep 0.2
xdotool key alt+F4
until_true game_gone || { echo "FAIL: the game in English still runs 10 s after Alt+F4"; exit 1; }
wait "$game_pid" || { echo "FAIL: the game in English ended with status $?"; exit 1; }
echo "the game in English drew its text as its font has it, and closed with status 0"
