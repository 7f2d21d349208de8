#!/usr/bin/env bash
# Plays the real game under KDE's compositor with real input: KWin, headless
# (its virtual back end) composes; a fake input client of ours is the mouse
# and the keyboard; KWin's screenshot interface takes the pictures, read by
# shotquery; KWin scripts place and close the window. It checks that
#   a. the window shows, titled Петлянка, with a green field and a red prize;
#   b. Enter with the pointer on the ground arms play, but KWin does not move
#      the pointer to the path's start when the game's pointer lock ends (it
#      reads the game's hint and drops it), so the pointer stays where it was
#      and small moves fail the level; a click on the middle of the Start
#      button, which lies on the path's start, starts play there and small
#      moves then fail nothing. Every hint the game gives, read from its
#      protocol log, is the middle of the path's start in the surface's
#      logical coordinates, whatever the scale;
#   c. small steps along the first segment reach its prize: a new prize
#      appears far from the old one, whose place is no longer red;
#   d. a jump to the ground darkens the window and the level restarts with
#      the Start button and a full prize;
#   e. a close in the middle of the dark frame ends the game with status 0
#      within EXIT_BUDGET ms (a second as built for players).
#
#   play.sh GAME FAKEINPUT SHOTQUERY KWIN_WAYLAND PYTHON [EXIT_BUDGET [SCALE]]
#
# With a SCALE other than 1 KWin's output has that scale. Its screenshots
# and its input count logical pixels all the same.
set -euo pipefail
game=$1 fakeinput=$2 shotquery=$3 kwin=$4 python=$5 exit_budget=${6:-1000} scale=${7:-1}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# fail, and await over the screenshots ask takes; the game's colours, sizes
# and pace.
source "$here/../e2e-common.sh"
source "$here/../e2e-constants.sh"

app_id=io.github.petlyanka.Petlyanka
# In the game's client area, which the test puts at the workspace's origin:
# the field's origin, the start of the path (the Start button's centre) and
# a ground point far from the start.
fx=$FIELD_X fy=$FIELD_Y
sx=$((fx + START_X)) sy=$((fy + START_Y))
gx=$((fx + FAR_GROUND_X)) gy=$((fy + FAR_GROUND_Y))
# Evdev key codes (linux/input-event-codes.h).
key_enter=28

work=$(mktemp -d)
game_pid=
source "$here/session.sh"
cleanup() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  kwin_stop
  rm -rf "$work"
}
trap cleanup EXIT
kwin_start 1280 720 "$scale"

# run_script NAME BODY: runs BODY as a KWin script, with `game` the game's
# window (or null); what it prints reaches KWin's log as "js: ..." lines.
scripts=0
run_script() {
  scripts=$((scripts + 1))
  kwin_script "$1" "$work/script-$scripts.js" "var game = null;
var windows = workspace.clientList();
for (var i = 0; i < windows.length; ++i)
  if (windows[i].pid == $game_pid && windows[i].resourceClass == \"$app_id\") game = windows[i];
$2"
}

# Answers questions (see shotquery.cpp), one line each, about a screenshot
# of the game's window without the pointer, in its client coordinates.
ask() {
  kwinctl shot 0 0 $CLIENT_WIDTH $CLIENT_HEIGHT "$work/shot.ppm"
  "$shotquery" "$work/shot.ppm" "$@"
}
# The pointer's position as KWin holds it, in workspace pixels: "x y".
pointer_at() {
  local mark="pointer-$scripts-$RANDOM" i line
  run_script where "print(\"$mark \" + workspace.cursorPos.x + \" \" + workspace.cursorPos.y);"
  for ((i = 0; i < 100; i++)); do
    line=$(grep -a "js: $mark " "$work/kwin.log" || true)
    [ -n "$line" ] && { echo "${line##*"$mark "}"; return; }
    sleep 0.05
  done
  fail "KWin's script did not report the pointer's position"
}
# await_unlocked WHAT: waits until KWin lets the pointer move again after a
# placement: it drops every move while the game's lock holds the pointer,
# which on a loaded machine outlasts the first moves. Probes with a move of
# one pixel to the right and back.
await_unlocked() {
  local before x y after i
  before=$(pointer_at)
  for ((i = 0; i < 50; i++)); do
    input by 1 0
    after=$(pointer_at)
    if [ "$after" != "$before" ]; then
      input by -1 0
      return
    fi
    sleep 0.1
  done
  fail "$1: KWin still holds the pointer still after 5 s"
}
# For wiggle.
move_by() { input by "$@"; }
# await_dark WHAT [JUMP]: small moves, one pixel to and fro, until the
# window darkens, for up to 3 s: moves that come while a placement is pending
# are not judged, and when it ends is the game's affair. With JUMP each try
# first jumps to the ground point: KWin drops every move while the game's
# lock holds the pointer, a jump too. Sets moves to the number of small
# moves made.
await_dark() {
  local i
  for ((i = 0; i < 30; i++)); do
    [ -n "${2:-}" ] && input to $gx $gy
    if ((i % 2)); then input by -1 0; else input by 1 0; fi
    moves=$((i + 1))
    [ "$(ask "colour $BESIDE_X $BESIDE_Y")" = $COLOUR_DARK ] && return
    sleep 0.1
  done
  fail "$1: the window did not darken"
}
# hints_on_start WHAT COUNT: the game has given KWin at least COUNT cursor
# position hints with its locks, and each was the middle of the path's start
# in its surface (the window has no frame).
hints_on_start() {
  local hints wrong
  hints=$(grep -ao 'set_cursor_position_hint([^)]*)' "$work/game.log" || true)
  (($(grep -c . <<<"$hints") >= $2)) || fail "$1: the game gave no cursor position hint with its lock"
  wrong=$(grep -vFx "set_cursor_position_hint($sx.50000000, $sy.50000000)" <<<"$hints" | head -n 1 || true)
  [ -z "$wrong" ] || fail "$1: the game hinted $wrong, not the middle of the path's start $sx.5,$sy.5"
}
# await_restart WHAT: the dark frame passes and the level starts again: the
# form's colour back around the field, the Start button over the path's
# start and a full prize.
await_restart() {
  local deadline=$((SECONDS + 6)) answers
  while :; do
    answers=$(ask "colour $BESIDE_X $BESIDE_Y" "colour $sx $sy" "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT")
    [[ $answers =~ ^$COLOUR_FORM.([0-9A-F]{6}).([0-9]+)\  ]] && [ "${BASH_REMATCH[1]}" != $COLOUR_PATH ] &&
      [ "${BASH_REMATCH[1]}" != $COLOUR_GROUND ] && ((BASH_REMATCH[2] > 100)) && return
    ((SECONDS < deadline)) || fail "$1: the level did not restart after the dark frame (" $answers ")"
    sleep 0.05
  done
}

# a: the window, put at the workspace's origin without a frame, so that its
# client area is where the questions look.
WAYLAND_DEBUG=client "$game" >"$work/game.log" 2>&1 &
game_pid=$!
# A loaded machine can take many seconds to start the game (it loads Mesa's
# EGL driver before its window shows, 0.5-1 s even on a quiet one), and KWin
# runs each script when its turn comes; each script reports, with or without
# the window, before the next one replaces it.
placed= deadline=$((SECONDS + 60))
for ((i = 0; SECONDS < deadline; i++)); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
  mark="placed-$i"
  run_script place "if (game) {
  game.noBorder = true;
  game.frameGeometry = {x: 0, y: 0, width: game.width, height: game.height};
}
print(\"$mark:\" + (game ? game.caption : \"\"));"
  line=
  for ((j = 0; j < 200; j++)); do
    line=$(grep -a "js: $mark:" "$work/kwin.log" || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  placed=${line#*"js: $mark:"}
  [ -n "$placed" ] && break
  sleep 0.1
done
[ -n "$placed" ] || { threads "$game_pid"; fail "the game's window did not appear"; }
# KWin adds its own mark to the title of a window slow to answer its ping,
# which a loaded machine makes.
[[ $placed =~ ^Петлянка(\ \(Not\ Responding\))?$ ]] || fail "a: the window's title is '$placed', not Петлянка"
read -r reds px py < <(await 10 "^[0-9]{3,} [0-9]+ [0-9]+.$COLOUR_GROUND\$" "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT" "colour $gx $gy" || true)
((${reds:-0} > 100)) || fail "a: no green field with a red prize in the window ($reds)"
echo "a: the window Петлянка shows a green field with the prize at $px,$py"

# b: Enter with the pointer on the ground. The game's lock is granted at
# once, the hint is committed, the lock destroyed; the pointer stays.
input to $gx $gy
input key $key_enter
await_dark "b: small moves on the ground after Enter (did KWin place the pointer on the start?)"
read -r x y < <(pointer_at)
# The small moves go one pixel to and fro, but those KWin dropped while the
# lock held the pointer need not have cancelled out: under load the pointer
# was once found 3 px to the right of where it was put.
((x - gx <= moves + 2 && gx - x <= moves + 2 && y - gy <= 2 && gy - y <= 2)) ||
  fail "b: after Enter and $moves small moves the pointer is at $x,$y, neither on the ground where it was ($gx,$gy) nor on the start"
hints_on_start "b: Enter" 1
echo "b: Enter left the pointer on the ground ($x,$y) and the first small moves failed the level;" \
  "the game's hint was the path's start"
await_restart "b"
# The restarted level has a new path.
read -r reds px py < <(ask "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT")
# A click on the middle of the Start button: the pointer is on the start.
input to $sx $sy
input click
await_unlocked "b: Start clicked"
wiggle
not_failed "b: Start clicked"
hints_on_start "b: Start clicked" 2
echo "b: a click on the Start button started play on the path; small moves stay on it"

# c: along the first segment to the prize, in steps of at most 4 pixels,
# from where the wiggle left the pointer (on the start).
read -r steps step < <(awk -v dx=$((px - sx)) -v dy=$((py - sy)) \
  'BEGIN { n = int(sqrt(dx * dx + dy * dy) / 4) + 1; print n, dx / n, dy / n }')
for ((i = 0; i < steps; i++)); do input by $step; done
# The next segment turns by 40 to 139 degrees off the first and is at least
# 95 pixels long, so its end lies at least 61 pixels from the first prize.
# The first screenshots may still show the first prize: the game draws the
# new one once it has the moves.
deadline=$((SECONDS + 5))
while :; do
  answer=$(ask "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT")
  read -r reds2 px2 py2 <<<"$answer"
  ((reds2 >= 100 && (px2 - px) ** 2 + (py2 - py) ** 2 > 50 ** 2)) && break
  ((SECONDS < deadline)) || fail "c: no new prize far from the first at $px,$py after reaching it ($answer)"
  sleep 0.05
done
[ "$(ask "colour $px $py")" != $COLOUR_PRIZE ] || fail "c: the first prize's place at $px,$py is still red"
echo "c: the prize at $px,$py was reached; the new one is at $px2,$py2 and the old place is no longer red"

# d: a jump onto the ground darkens the window, then the level restarts.
await_dark "d: a jump to the ground" jump
await_restart "d"
echo "d: the jump darkened the window and the level restarted"

# e: play again from the Start button, a jump, and a close while the frame
# closes in (see the dark frame's pace in e2e-constants.sh: about a second).
input to $sx $sy
input click
await_unlocked "e: Start clicked"
hints_on_start "e: Start clicked" 3
await_dark "e: a jump to the ground after Start clicked" jump
sleep 0.3
run_script close "if (game) game.closeWindow();"
# From KWin's answer: it has the script and runs it from its event loop.
closed_ms=$(($(date +%s%N) / 1000000))
ended_within "$game_pid" 5 || fail "e: the game was still running 5 s after its window was closed"
took=$(($(date +%s%N) / 1000000 - closed_ms))
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" = 0 ] || fail "e: closed during the dark frame, the game's status was $status"
((took <= exit_budget)) || fail "e: closed during the dark frame, the game took $took ms to end (more than $exit_budget)"
echo "e: closed during the dark frame, the game ended with status 0 in $took ms"
echo PASS
