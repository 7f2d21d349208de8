#!/usr/bin/env bash
# Closes the game again and again while its dark frame closes in, under sway
# (headless) at scale 2, and fails on any game that does not end with status
# 0 within 5 s of its close. Qt 6.4's frame thread could still be handling the
# compositor's answer to a frame when the window went
# (docs/qt-wayland-close-crash.md); the game is run with slowframes, which
# holds that thread up the way a loaded machine does, so that a close meets
# it every few closes.
#
#   close-stress.sh GAME VPOINTER SLOWFRAMES [ROUNDS [PER_ROUND]]
#
# Each round starts PER_ROUND games side by side, four to a row; in each in
# turn it clicks on Start (the pointer is then on the path's start), waits
# for the game's pointer lock to end, sends the pointer off the path until
# the game's wire log shows the window darkening, and closes the game at its
# own moment of the frame's closing in.
set -euo pipefail
game=$1 vpointer=$2 slowframes=$3 rounds=${4:-1} per_round=${5:-8}
source "$(dirname "${BASH_SOURCE[0]}")/../e2e-common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e-constants.sh"

scale=2 cols=4
app_id=io.github.petlyanka.Petlyanka
sx=$((FIELD_X + START_X)) sy=$((FIELD_Y + START_Y))
gx=$((FIELD_X + FAR_GROUND_X)) gy=$((FIELD_Y + FAR_GROUND_Y))
# The frame has closed in after this long; the closes spread over it.
closing=$((CLIENT_HEIGHT / 2 / DARK_STEP * DARK_STEP_MS))

work=$(mktemp -d)
processes=() games=() closers=()
cleanup() {
  local pid
  for pid in "${closers[@]}" "${games[@]}" "${processes[@]}"; do
    kill "$pid" 2>/dev/null || true
    # A compositor starved of its turns may not end on the first word.
    for ((i = 0; i < 50; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# sway refuses to run as root: as root it runs as nobody, in a runtime
# directory of its own (see play.sh).
width=$((cols * CLIENT_WIDTH)) height=$(((per_round + cols - 1) / cols * CLIENT_HEIGHT))
dir=$work/sway
mkdir -m 0700 "$dir"
cat >"$dir/config" <<EOF
output HEADLESS-1 mode $((width * scale))x$((height * scale)) scale $scale position 0 0
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
for_window [app_id="$app_id"] floating enable
no_focus [app_id="$app_id"]
seat * pointer_constraint enable
EOF
as_sway=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 0711 "$work"
  chown -R nobody: "$dir"
  as_sway=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
"${as_sway[@]}" env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$dir/config" >"$work/sway.log" 2>&1 </dev/null &
processes+=($!)
socket= ipc=
for ((i = 0; i < 100; i++)); do
  for f in "$dir"/wayland-* "$dir"/sway-ipc.*.sock; do
    [ -S "$f" ] || continue
    case $f in *sway-ipc*) ipc=$f ;; *) socket=$f ;; esac
  done
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  sleep 0.1
done
[ -n "$socket" ] && [ -n "$ipc" ] || fail "sway did not start"
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
mkfifo "$work/pointer.in" "$work/pointer.out"
"$vpointer" "$width" "$height" <"$work/pointer.in" >"$work/pointer.out" 2>"$work/vpointer.log" &
processes=($! "${processes[@]}")
exec {vp_in}>"$work/pointer.in" {vp_out}<"$work/pointer.out"
read -r -t 90 reply <&"$vp_out" && [ "$reply" = ready ] || fail "the virtual pointer did not start"
pointer() {
  local reply
  echo "$*" >&"$vp_in"
  read -r -t 10 reply <&"$vp_out" || fail "the virtual pointer did not answer '$*'"
  [ "$reply" = ok ] || fail "virtual pointer: $reply"
}
export XDG_RUNTIME_DIR=$work/client QT_QPA_PLATFORM=wayland
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY

# The game's pointer lock is gone: the pointer is free again.
unlocked='zwp_locked_pointer_v1@[0-9]+\.destroy\(\)'
# From its second frame on, the dark frame damages strips as high as a step
# (at scale 2, in buffer pixels), the top one starting on the diagonal.
darkening="damage_buffer\(([0-9]+), \\1, [0-9]+, $((DARK_STEP * scale))\)"

for ((r = 0; r < rounds; r++)); do
  games=()
  for ((k = 0; k < per_round; k++)); do
    # The sanitizers' runtime wants to be loaded first; slowframes only
    # stands in front of one function of libwayland.
    WAYLAND_DEBUG=client LD_PRELOAD=$slowframes \
      ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
      "$game" >"$work/game-$r-$k.log" 2>&1 &
    games+=($!)
  done
  waiting=("${games[@]}")
  for ((i = 0; i < 300 && ${#waiting[@]}; i++)); do
    up=$(swaymsg -t get_tree -r | jq -r --arg id "$app_id" \
      '.. | objects | select(.app_id? == $id and .visible == true) | .pid')
    for k in "${!waiting[@]}"; do
      grep -qx "${waiting[$k]}" <<<"$up" && unset "waiting[$k]"
    done
    ((${#waiting[@]} == 0)) || sleep 0.1
  done
  ((${#waiting[@]} == 0)) || fail "round $r: the games' windows did not appear"
  for k in "${!games[@]}"; do
    swaymsg -q "[pid=${games[$k]}] move position $((k % cols * CLIENT_WIDTH)) $((k / cols * CLIENT_HEIGHT))"
  done
  # sway places them on its next turns.
  sleep 1
  for k in "${!games[@]}"; do
    log=$work/game-$r-$k.log
    ox=$((k % cols * CLIENT_WIDTH)) oy=$((k / cols * CLIENT_HEIGHT))
    darken_game pointer "$log" "$ox" "$oy"
    # Closed at its own moment of the closing in.
    (sleep "$(seconds $((k * closing / per_round)))"; swaymsg -q "[pid=${games[$k]}] kill") &
    closers+=($!)
  done
  wait "${closers[@]}"
  closers=()
  for k in "${!games[@]}"; do
    pid=${games[$k]}
    ended_within "$pid" 5 || fail "round $r, game $k: still running 5 s after its close"
    status=0
    wait "$pid" || status=$?
    if [ "$status" != 0 ]; then
      grep -av '^\[' "$work/game-$r-$k.log" | tail -n 20 >&2 || true
      fail "round $r, game $k: closed $((k * closing / per_round)) ms into its dark frame, its status was $status"
    fi
  done
  games=()
done
echo "$((rounds * per_round)) games closed during their dark frame all ended with status 0"
echo PASS
