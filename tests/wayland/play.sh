#!/usr/bin/env bash
# Plays the real game under a real Wayland compositor with real input: sway
# (headless) composes, a virtual pointer client of ours is the mouse, wtype
# the keyboard, grim takes the screenshots. It checks that
#   a. Enter with the pointer on the ground, then small moves, fails nothing:
#      Start put the pointer on the path; the same with the pointer outside
#      the window. The game's wire log shows that a move from the ground
#      reached it together with the compositor's answer to its lock;
#   b. the pointer, read back from a screenshot, is on the path's start,
#      after Enter as after a click on a corner of the Start button;
#   c. moves along the first segment reach the prize and a new prize appears,
#      far from the old one, whose spot is no longer red;
#   d. a jump to the ground darkens the window and the level restarts;
#   e. a close at any moment of the dark frame, its pause, the restart with
#      its prize grow and the caption flight ends the game with status 0;
#   f. where the compositor never grants the lock (sway without a seat
#      section), play starts from wherever the pointer is, as before;
#   g. a close that comes while the game's paint waits for the compositor
#      ends the game with status 0;
#   h. closing never hangs: games closed at many moments all end within 5 s
#      (Qt's Wayland display could wait for ever in its destructor; see
#      docs/qt-wayland-close-hang.md).
#
#   play.sh GAME VPOINTER SHOTQUERY [SCALE]
#
# With a SCALE other than 1 the output has that scale: the game draws each
# logical pixel as SCALE x SCALE, and the point it hands the compositor must
# still be in the surface's logical coordinates. That run plays a-d, then
# places the pointer once more by a click on the Start button, and once in a
# game with Qt's own scale factor of 2 as well, and stops: what follows (a
# compositor that refuses, closes) takes no point from the game.
set -euo pipefail
game=$1 vpointer=$2 shotquery=$3 scale=${4:-1}
# fail, and await over the screenshots ask takes; the game's colours, sizes
# and pace.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e-common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e-constants.sh"

# Windows stand side by side, each the size of the game's client area, five
# to a row: the game played in a-d at the top left, then the games to close.
cols=5
app_id=io.github.petlyanka.Petlyanka
# In the game's client area: the field's origin, the start of the path (the
# Start button's centre) and a ground point far from the start.
fx=$FIELD_X fy=$FIELD_Y
sx=$((fx + START_X)) sy=$((fy + START_Y))
gx=$((fx + FAR_GROUND_X)) gy=$((fy + FAR_GROUND_Y))

work=$(mktemp -d)
processes=() # ended on exit, compositors last
games=() closers=()
cleanup() {
  local pid
  for pid in "${closers[@]}" "${games[@]}" "${processes[@]}"; do
    # A process held still takes the signal once it goes on.
    { kill "$pid" && kill -CONT "$pid"; } 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# start_compositor NAME WIDTH HEIGHT [CONFIG LINE...]: a headless sway with
# an output of WIDTH x HEIGHT logical pixels at $scale, the common
# configuration and the lines given, with a virtual pointer and a keyboard
# of its own. Sets NAME_display, NAME_sway (sway's IPC socket),
# NAME_in and NAME_out (the pointer's command and answer descriptors).
#
# sway refuses to run as root: as root it runs as nobody, in a runtime
# directory of its own that only nobody (and root) can enter. Its clients
# here stay root and name its socket by path.
start_compositor() {
  local name=$1 width=$2 height=$3 dir=$work/$1 socket= ipc= f i reply
  shift 3
  mkdir -m 0700 "$dir"
  {
    echo "output HEADLESS-1 mode $((width * scale))x$((height * scale)) scale $scale position 0 0"
    echo "xwayland disable"
    echo "default_border none"
    echo "default_floating_border none"
    echo "focus_follows_mouse no"
    echo "for_window [app_id=\"$app_id\"] floating enable"
    # New windows wait where they appear and take no focus: keys go where
    # the test sends them.
    echo "no_focus [app_id=\"$app_id\"]"
    printf '%s\n' "$@"
  } >"$dir/config"
  local as_sway=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 0711 "$work"
    chown -R nobody: "$dir"
    as_sway=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
  "${as_sway[@]}" env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$dir/config" >"$work/sway-$name.log" 2>&1 </dev/null &
  processes=($! "${processes[@]}")
  for ((i = 0; i < 100; i++)); do
    for f in "$dir"/wayland-* "$dir"/sway-ipc.*.sock; do
      [ -S "$f" ] || continue
      case $f in *sway-ipc*) ipc=$f ;; *) socket=$f ;; esac
    done
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] && [ -n "$ipc" ] || fail "sway ($name) did not start"
  printf -v "${name}_display" %s "$socket"
  printf -v "${name}_sway" %s "$ipc"
  printf -v "${name}_pid" %s "${processes[0]}"

  # The mouse: one virtual pointer for the whole run, answering each command
  # once sway has handled it.
  mkfifo "$work/$name.in" "$work/$name.out"
  WAYLAND_DISPLAY=$socket "$vpointer" "$width" "$height" <"$work/$name.in" >"$work/$name.out" \
    2>"$work/vpointer-$name.log" &
  processes=($! "${processes[@]}")
  exec {i}>"$work/$name.in"
  printf -v "${name}_in" %s "$i"
  exec {i}<"$work/$name.out"
  printf -v "${name}_out" %s "$i"
  read -r -t 10 reply <&"$i" && [ "$reply" = ready ] || fail "the virtual pointer ($name) did not start"
  # A keyboard that stays: sway gives the seat a keyboard only while one
  # exists, and Qt takes keys only from a keyboard it saw arrive.
  WAYLAND_DISPLAY=$socket wtype -s 600000 >"$work/keyboard-$name.log" 2>&1 &
  processes=($! "${processes[@]}")
  for ((i = 0; i < 100; i++)); do
    [ "$(SWAYSOCK=$ipc swaymsg -t get_seats -r | jq '.[0].capabilities')" = 3 ] && return
    sleep 0.1
  done
  fail "the seat of sway ($name) has no pointer and keyboard"
}
# Makes the compositor NAME the one the following commands talk to.
use() {
  local display=${1}_display sway=${1}_sway in=${1}_in out=${1}_out
  export WAYLAND_DISPLAY=${!display} SWAYSOCK=${!sway}
  vp_in=${!in} vp_out=${!out}
}
pointer() {
  local reply
  echo "$*" >&"$vp_in"
  read -r -t 10 reply <&"$vp_out" || fail "the virtual pointer did not answer '$*'"
  [ "$reply" = ok ] || [ "$reply" = sent ] || fail "virtual pointer: $reply"
}

# Starts a game; its pid is in $game_pid. With wire=1 its Wayland traffic
# goes to wire-NAME.txt.
start_game() {
  if [ "${wire:-}" = 1 ]; then
    WAYLAND_DEBUG=client "$game" >>"$work/game-$1.log" 2>"$work/wire-$1.txt" &
  else
    "$game" >>"$work/game-$1.log" 2>&1 &
  fi
  game_pid=$!
  games+=("$game_pid")
}
# Waits until every game named by pid has its window up.
await_windows() {
  local waiting=("$@") up k i pid
  for ((i = 0; i < 300 && ${#waiting[@]}; i++)); do
    up=$(swaymsg -t get_tree -r | jq -r --arg id "$app_id" \
      '.. | objects | select(.app_id? == $id and .visible == true) | .pid')
    for k in "${!waiting[@]}"; do
      grep -qx "${waiting[$k]}" <<<"$up" && unset "waiting[$k]"
    done
    for pid in "${waiting[@]}"; do
      kill -0 "$pid" 2>/dev/null || fail "a game ($pid) ended before its window appeared"
    done
    ((${#waiting[@]} == 0)) || sleep 0.1
  done
  ((${#waiting[@]} == 0)) || fail "the games' windows did not appear"
}
# Waits for the windows of the games named by pid, then moves each to its
# slot: slot[pid] is the slot's number, counted row by row.
declare -A slot
place_windows() {
  local pid
  await_windows "$@"
  for pid in "$@"; do
    swaymsg -q "[pid=$pid] move position $((slot[$pid] % cols * CLIENT_WIDTH)) $((slot[$pid] / cols * CLIENT_HEIGHT))"
  done
}
# Makes the window of the game with pid $1 the one questions are about.
window() {
  wx=$((slot[$1] % cols * CLIENT_WIDTH)) wy=$((slot[$1] / cols * CLIENT_HEIGHT))
}
# shot FILE X,Y WxH [-c]: a screenshot of the box (in logical pixels) at the
# output's own resolution, as grim takes it; -c draws the pointer in.
shot() {
  grim ${4:-} -s "$scale" -t ppm -g "$2 $3" "$1" || fail "grim failed"
}
# query FILE QUESTION...: shotquery's answers about a shot, in logical pixels.
query() {
  "$shotquery" -s "$scale" "$@"
}
# Answers questions (see shotquery.cpp), one line each, about a screenshot
# of the current window, in its client coordinates. Asked without the
# pointer; but a headless output has no cursor plane, so sway draws the
# pointer into the picture anyway: colour checks look where the pointer is
# not, or up and left of its tip, where its image never reaches.
ask() {
  shot "$work/shot.ppm" "$wx,$wy" "${CLIENT_WIDTH}x$CLIENT_HEIGHT"
  query "$work/shot.ppm" "$@"
}
# pointer_near X Y R: where a screenshot with the pointer drawn in (headless
# sway draws it into the output anyway) shows the pointer within R pixels
# (up and left; more down and right, where its image hangs) of X, Y in the
# current window: the tip of its image, less the tip's offset measured on the
# ground; "none" without a pointer there. The box must hold field pixels only.
pointer_near() {
  local tx ty size=$(($3 + 60))
  shot "$work/near.ppm" "$((wx + $1 - $3)),$((wy + $2 - $3))" "${size}x$size" -c
  read -r tx ty < <(query "$work/near.ppm" "cursor 0 0 $size $size")
  [ "$tx" = none ] && { echo none; return; }
  echo "$(($1 - $3 + tx - tip_dx)) $(($2 - $3 + ty - tip_dy))"
}
# await_pointer_on_start SECONDS WHAT [SLACK]: waits until the pointer is on
# the path's start, or within SLACK pixels of it in each direction.
await_pointer_on_start() {
  local deadline=$((SECONDS + $1)) slack=${3:-0} at x y
  while :; do
    at=$(pointer_near $sx $sy 40)
    if [ "$at" != none ]; then
      read -r x y <<<"$at"
      ((x - sx <= slack && sx - x <= slack && y - sy <= slack && sy - y <= slack)) && return 0
    fi
    ((SECONDS < deadline)) || fail "$2: the pointer is at ${at/ /,}, not on the path's start $sx,$sy"
    sleep 0.05
  done
}
# await_exit PID WHAT: sets status to the exit status of the game with pid
# PID, closed a moment ago, once it has ended. One still running 5 s after
# its close has hung, and fails the test (unless the kernel holds it: see
# ended_within).
await_exit() {
  ended_within "$1" 5 || fail "$2: the game was still running 5 s after its close"
  status=0
  wait "$1" || status=$?
}
# For wiggle.
move_by() { pointer by "$@"; }

# sway 1.7 lets clients lock the pointer only under a seat section. Room
# for two rows of five windows; at another scale, for the pointer beside one
# window, and for a window at twice its size.
if ((scale == 1)); then
  start_compositor placing 3200 1440 "seat * pointer_constraint enable"
  start_compositor refusing $CLIENT_WIDTH $CLIENT_HEIGHT
else
  start_compositor placing 1600 1000 "seat * pointer_constraint enable"
fi
export XDG_RUNTIME_DIR=$work/client QT_QPA_PLATFORM=wayland
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY

use placing
wire=1 start_game main
main=$game_pid
slot[$main]=0
if ((scale == 1)); then
  use refusing
  start_game refused
  refused=$game_pid
  slot[$refused]=0
  place_windows "$refused"
  use placing
fi
place_windows "$main"
swaymsg -q "[pid=$main] focus"
[ "$(swaymsg -t get_tree -r | jq -r --argjson pid "$main" '.. | objects | select(.pid? == $pid) | .name')" = Петлянка ] ||
  fail "the window's title is not Петлянка"

window "$main"
read -r reds px py < <(await 30 '^[0-9]{3,} ' "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT" || true)
((${reds:-0} > 100)) || fail "no prize on the field"
[ "$(ask "colour $gx $gy")" = $COLOUR_GROUND ] || fail "expected ground at $gx,$gy"
# The pointer image's tip relative to the pointer, on the ground, once the
# game has set its pointer image (the box holds only field pixels).
pointer to $((wx + gx)) $((wy + gy))
sleep 0.1
tip=$(await 5 '^[0-9]+ [0-9]+$' "cursor $((gx - 12)) $((gy - 12)) 40 40") || fail "no pointer image on the field"
read -r tx ty <<<"$tip"
tip_dx=$((tx - gx)) tip_dy=$((ty - gy))

# a: Enter on the ground, and a move on the ground that sway hands to the
# game in the same turn as its answer to the lock, so that both reach Qt
# together: the move is not judged. The game and sway are held still in turn
# to line this up: Enter waits in the game's socket, the move in sway's, then
# the game's lock request behind it.
kill -STOP "$main"
wtype -k Return
kill -STOP "$placing_pid"
pointer send 1 0
kill -CONT "$main"
sleep 0.2
kill -CONT "$placing_pid"
not_failed "Enter on the ground"
await_pointer_on_start 5 "Enter on the ground"
wiggle
not_failed "Enter on the ground"
# The race really happened: a pointer motion from the ground reached the
# game after it had asked for the lock and before the lock was granted,
# while the placement was pending.
# Its lines begin with the time in ms: "[  53270.518] wl_pointer@3.motion(...".
read -r motion_at locked_at < <(awk '
  { t = $0; sub(/^\[ */, "", t); sub(/\].*/, "", t) }
  /-> zwp_pointer_constraints_v1@[0-9]+\.lock_pointer/ { asked = 1; motion = "none"; next }
  asked && /\] wl_pointer@[0-9]+\.motion\(/ { motion = t }
  asked && /\] zwp_locked_pointer_v1@[0-9]+\.locked\(/ { print motion, t; exit }
' "$work/wire-main.txt")
[ -n "${locked_at:-}" ] || fail "a: the game's wire log shows no granted lock"
[ "$motion_at" != none ] || fail "a: no move reached the game between its lock request and the grant"
echo "a: Enter on the ground put the pointer on the path's start; small moves stay on the path;" \
  "the move from the ground came $(awk -v m="$motion_at" -v l="$locked_at" 'BEGIN { printf "%.3f", l - m }') ms before the lock's grant"

# The games for e start meanwhile; their windows wait in the middle. Each is
# closed at one moment, in ms: after a jump to the ground, halfway through
# the dark frame's closing, in its pause, and just before, at and after the
# level's restart, inside its prize's grow (closes there once crashed the
# game); or after Ctrl+T, at the start and in the middle of the caption's
# flight.
closed=$((CLIENT_HEIGHT / 2 / DARK_STEP * DARK_STEP_MS))
restart=$((closed + DARK_PAUSE_MS))
moments=(jump:$((closed / 2)) jump:$((closed + DARK_PAUSE_MS / 2)) jump:$((restart - PRIZE_GROW_MS / 2))
  jump:$restart jump:$((restart + PRIZE_GROW_MS / 2)) caption:50 caption:$((CAPTION_FLIGHT_MS / 2)))
to_close=()
if ((scale == 1)); then
  for i in "${!moments[@]}"; do
    start_game "close-$i"
    to_close+=("$game_pid")
    slot[$game_pid]=$((1 + i))
  done
fi

# c: along the first segment to the prize, in steps of at most 4 pixels. The
# old prize's spot is looked at up and left of its centre, where the pointer
# that reached it does not cover it; red before, as the prize's middle.
old_spot="$((px - 6)) $((py - 6))"
[ "$(ask "colour $old_spot")" = $COLOUR_PRIZE ] || fail "c: the prize at $px,$py is not red at $old_spot"
read -r steps step < <(awk -v dx=$((px - sx)) -v dy=$((py - sy)) \
  'BEGIN { n = int(sqrt(dx * dx + dy * dy) / 4) + 1; print n, dx / n, dy / n }')
for ((i = 0; i < steps; i++)); do pointer by $step; done
# The new prize lies more than 50 pixels from the old in x and in y; its red
# centre, measured, within a pixel of that.
far='^[0-9]{3,} ([0-9]+) ([0-9]+)$'
answer=""
for ((i = 0; i < 100; i++)); do
  answer=$(ask "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT")
  if [[ $answer =~ $far ]]; then
    px2=${BASH_REMATCH[1]} py2=${BASH_REMATCH[2]}
    ((${px2} - px > 49 || px - ${px2} > 49)) && ((${py2} - py > 49 || py - ${py2} > 49)) && break
  fi
  sleep 0.05
done
((i < 100)) || fail "c: no new prize far from the first at $px,$py after reaching it (${answer:-})"
[ "$(ask "colour $old_spot")" != $COLOUR_PRIZE ] || fail "c: the old prize at $px,$py is still red"
echo "c: the prize at $px,$py was reached; the new one is at $px2,$py2 and the old spot is no longer red"

# d: a jump onto the ground darkens the window, then the level restarts with
# the Start button over the path's start and a full prize.
jump_and_restart() {
  pointer to $((wx + gx)) $((wy + gy))
  await 3 "^$COLOUR_DARK\$" "colour $BESIDE_X $BESIDE_Y" >/dev/null || fail "$1: the window did not darken after the jump"
  await 5 "^$COLOUR_FORM.([0-9A-F]{6}).[0-9]{3,} " "colour $BESIDE_X $BESIDE_Y" "colour $sx $sy" "red $fx $fy $FIELD_WIDTH $FIELD_HEIGHT" >/dev/null &&
    [ "${BASH_REMATCH[1]}" != $COLOUR_PATH ] || fail "$1: the level did not restart after the dark frame"
}
jump_and_restart d
echo "d: the jump darkened the window and the level restarted"

# a, b: Enter with the pointer outside the window, which sway then moves in
# before it lets the game lock it; the pointer lands on the start exactly.
pointer to $((wx + CLIENT_WIDTH + 100)) $((wy + 100))
swaymsg -q "[pid=$main] focus"
wtype -k Return
await_pointer_on_start 5 "Enter outside the window"
wiggle
not_failed "Enter outside the window"
echo "a, b: Enter with the pointer outside the window put it on the start, $sx,$sy"

if ((scale != 1)); then
  # b: a click on a corner of the Start button, 38 pixels from the path's
  # start, in the level that restarts after another jump.
  jump_and_restart "b"
  pointer to $((wx + 377)) $((wy + 92))
  pointer click
  await_pointer_on_start 5 "b: Start clicked"
  wiggle
  not_failed "b: Start clicked"
  echo "b: a click on a corner of the Start button put the pointer on the start, $sx,$sy"
fi

swaymsg -q "[pid=$main] kill"
await_exit "$main" "the game played in a-d"
[ "$status" = 0 ] || fail "the game's status was $status after it was closed"

if ((scale != 1)); then
  # b, with Qt's own scale factor on top of the output's: the game's logical
  # pixels are then twice its surface's, which Qt converts (the output's
  # scale only sets the buffer's). Read from the game's wire log: the hint
  # is the middle of the path's start in the surface, and a move of one
  # pixel from where sway put the pointer is reported one pixel right of it.
  QT_SCALE_FACTOR=2 wire=1 start_game zoomed
  zoomed=$game_pid
  slot[$zoomed]=0
  place_windows "$zoomed"
  swaymsg -q "[pid=$zoomed] focus"
  window "$zoomed"
  pointer to $((wx + gx)) $((wy + gy))
  for ((i = 0; i < 50; i++)); do
    grep -qE '\] wl_keyboard@[0-9]+\.enter\(' "$work/wire-zoomed.txt" && break
    sleep 0.1
  done
  wtype -k Return
  hint=
  for ((i = 0; i < 50; i++)); do
    hint=$(grep -ao 'set_cursor_position_hint([^)]*)' "$work/wire-zoomed.txt" | head -n 1) && break
    sleep 0.1
  done
  [ -n "$hint" ] || fail "b, Qt's scale 2: the game gave no cursor position hint after Enter"
  [ "$hint" = "set_cursor_position_hint($((2 * sx + 1)).00000000, $((2 * sy + 1)).00000000)" ] ||
    fail "b, Qt's scale 2: the game hinted $hint, not the middle of the path's start"
  # Past the placement's last step, as in e.
  sleep 0.3
  pointer by 1 0
  moved="motion\([0-9]+, $((2 * sx + 2))\.00000000, $((2 * sy + 1))\.00000000\)"
  for ((i = 0; i < 50; i++)); do
    awk '/set_cursor_position_hint\(/ { hinted = 1 } hinted' "$work/wire-zoomed.txt" | grep -qE "wl_pointer@[0-9]+\.$moved" &&
      break
    sleep 0.1
  done
  ((i < 50)) || fail "b, Qt's scale 2: a move from where the pointer was put was not reported at" \
    "$((2 * sx + 2)),$((2 * sy + 1)) in the surface"
  swaymsg -q "[pid=$zoomed] kill"
  await_exit "$zoomed" "b, Qt's scale 2"
  [ "$status" = 0 ] || fail "b, Qt's scale 2: the game's status was $status after it was closed"
  echo "b: with Qt's scale factor 2 as well, the game hinted $((2 * sx + 1)),$((2 * sy + 1)) in its surface" \
    "and sway put the pointer there"
  echo "PASS at scale $scale"
  exit 0
fi

# e: each game is closed at its moment after a jump to the ground or after
# Ctrl+T. First every game that will jump gets its pointer placement, by
# Enter or by a click on a corner of the Start button, 38 pixels from the
# path's start (the click also gives the focus).
place_windows "${to_close[@]}"
for i in "${!moments[@]}"; do
  pid=${to_close[$i]}
  [ "${moments[$i]%%:*}" = jump ] || continue
  window "$pid"
  if ((i % 2)); then
    pointer to $((wx + 377)) $((wy + 92))
    pointer click
    await_pointer_on_start 5 "game $i, Start clicked"
  else
    swaymsg -q "[pid=$pid] focus"
    wtype -k Return
    await_pointer_on_start 5 "game $i, Enter"
  fi
done
# Past every placement's last step (a sync and a turn of the game's event
# loop after the pointer shows on the start), so that the jumps are judged.
sleep 0.3
# close_later PID MS
close_later() {
  (sleep "$(seconds "$2")"; swaymsg -q "[pid=$1] kill") &
  closers+=($!)
}
for i in "${!moments[@]}"; do
  [ "${moments[$i]%%:*}" = jump ] || continue
  pid=${to_close[$i]}
  window "$pid"
  # The first move may only bring the pointer into the window.
  pointer to $((wx + gx)) $((wy + gy))
  pointer by 1 0
  close_later "$pid" "${moments[$i]#*:}"
done
# Each game that jumped and is not closed within the second has darkened:
# one screenshot of the band through the middle of the first two rows.
sleep 0.2
shot "$work/band.ppm" "0,$BESIDE_Y" "$((cols * CLIENT_WIDTH))x$((CLIENT_HEIGHT + 1))"
for i in "${!moments[@]}"; do
  [ "${moments[$i]%%:*}" = jump ] && ((${moments[$i]#*:} >= 1000)) || continue
  window "${to_close[$i]}"
  [ "$(query "$work/band.ppm" "colour $((wx + BESIDE_X)) $wy")" = $COLOUR_DARK ] ||
    fail "e: game $i did not darken after its jump"
done
for i in "${!moments[@]}"; do
  [ "${moments[$i]%%:*}" = caption ] || continue
  pid=${to_close[$i]}
  swaymsg -q "[pid=$pid] focus"
  wtype -M ctrl -k t -m ctrl
  close_later "$pid" "${moments[$i]#*:}"
done

# f, while those closes wait: the lock is never granted, so after its time
# the game gives up, the pointer stays where it was and the first move on
# the ground fails, as where Wayland support is not built in.
use refusing
window "$refused"
swaymsg -q "[pid=$refused] focus"
pointer to $((wx + gx)) $((wy + gy))
wtype -k Return
sleep 1
at=$(pointer_near $gx $gy 12)
[ "$at" = "$gx $gy" ] || fail "f: the pointer moved to ${at/ /,} although the lock was never granted"
pointer by 0 1
await 3 "^$COLOUR_DARK\$" "colour $BESIDE_X $BESIDE_Y" >/dev/null || fail "f: the first move on the ground after Enter did not fail"
swaymsg -q "[pid=$refused] kill"
await_exit "$refused" "f"
[ "$status" = 0 ] || fail "f: the game's status was $status after it was closed"
echo "f: without the lock, play started from the ground and the first move failed"

use placing
wait "${closers[@]}"
closers=()
for i in "${!moments[@]}"; do
  await_exit "${to_close[$i]}" "e: closed ${moments[$i]#*:} ms after its ${moments[$i]%%:*}"
  [ "$status" = 0 ] ||
    fail "e: closed ${moments[$i]#*:} ms after its ${moments[$i]%%:*}, the game's status was $status"
done
echo "e: ${#moments[@]} games closed at moments from the dark frame to the caption flight all ended with status 0"

# g: a close that reaches the game while its painting waits for sway to hand
# back a buffer. Qt's Wayland backing store reads the compositor's events
# while it waits, the close among them: sway is held still during a caption
# flight, so that the game's frames pile up and its next paint waits, and the
# close is queued behind them.
use refusing
start_game stalled
stalled=$game_pid
slot[$stalled]=0
place_windows "$stalled"
swaymsg -q "[pid=$stalled] focus"
wtype -M ctrl -k t -m ctrl
sleep 0.1
kill -STOP "$refusing_pid"
sleep 0.3
swaymsg -q "[pid=$stalled] kill" &
closers+=($!)
sleep 0.2
kill -CONT "$refusing_pid"
wait "${closers[@]}"
closers=()
await_exit "$stalled" "g"
[ "$status" = 0 ] || fail "g: closed while its paint waited for the compositor, the game's status was $status"
echo "g: a close that came while the game's paint waited for the compositor ended it with status 0"

# h: closing never hangs, whatever the moment. Qt's Wayland display could
# wait for ever in its destructor after a close at the wrong moment; that
# came about once in a few closes under load, and at once in ten it would
# still fail this part nearly every run.
use placing
rounds=2 per_round=12
for ((r = 0; r < rounds; r++)); do
  batch=()
  for ((k = 0; k < per_round; k++)); do
    start_game "h-$r-$k"
    batch+=("$game_pid")
  done
  await_windows "${batch[@]}"
  for k in "${!batch[@]}"; do
    # A moment apart each, 0 to 0.55 s after the window appeared; every
    # third while a caption flies.
    if ((k % 3 == 1)); then
      swaymsg -q "[pid=${batch[$k]}] focus"
      wtype -M ctrl -k t -m ctrl
    fi
    close_later "${batch[$k]}" $((k * 50))
  done
  wait "${closers[@]}"
  closers=()
  for k in "${!batch[@]}"; do
    await_exit "${batch[$k]}" "h: game $k of round $r"
    [ "$status" = 0 ] || fail "h: game $k of round $r: the game's status was $status after it was closed"
  done
done
echo "h: $((rounds * per_round)) more games closed from their first picture to mid-flight all ended within 5 s"
echo PASS
