#!/usr/bin/env bash
# Runs a Qt program on a private headless Weston compositor.
#
#   wayland.sh test PROGRAM [ARGS...]   runs a Qt Test program there; its
#                                       exit status is the result
#   wayland.sh game PROGRAM APP_ID      starts the game, waits until its window
#                                       is on the compositor with the app id,
#                                       checks it stays up, ends it with SIGTERM
#                                       and checks it ended by that signal
#
# The compositor gets a fresh 0700 runtime directory and a socket name of its
# own, so runs never collide; everything started here is ended on exit.
set -euo pipefail
mode=$1
shift

work=$(mktemp -d)
chmod 0700 "$work"
weston_pid=
client=
cleanup() {
  if [ -n "$client" ]; then
    kill -KILL "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
  fi
  if [ -n "$weston_pid" ]; then
    # Weston leads its own process group with the helper clients it started.
    kill -TERM -- "-$weston_pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      kill -0 "$weston_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work"
socket="petlyanka-$$"
# In a process group of its own, so that cleanup ends its helpers too; its
# output goes to a file, so that no leftover holds the caller's pipes open.
setsid weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --no-config --log="$work/weston.log" >"$work/weston.out" 2>&1 </dev/null &
weston_pid=$!
for ((i = 0; i < 200; i++)); do
  [ -S "$work/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
[ -S "$work/$socket" ] || { cat "$work/weston.log" >&2; fail "weston did not start"; }

export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY

case "$mode" in
test)
  status=0
  timeout 120 "$@" || status=$?
  [ "$status" -eq 0 ] || fail "$1 ended with status $status"
  ;;
game)
  program=$1 id=$2
  # The client's protocol log shows what it asked the compositor for.
  WAYLAND_DEBUG=client "$program" >"$work/game.out" 2>"$work/game.log" &
  client=$!
  shown=
  for ((i = 0; i < 300; i++)); do
    kill -0 "$client" 2>/dev/null || break
    # A toplevel with our app id that has committed a buffer: the window is up.
    if grep -qF "set_app_id(\"$id\")" "$work/game.log" &&
       grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/game.log"; then
      shown=yes
      break
    fi
    sleep 0.1
  done
  if [ -z "$shown" ]; then
    grep -v '^\[' "$work/game.log" >&2 || true
    fail "the game's window with app id $id did not appear on the compositor"
  fi
  # Still running a moment later: the first level did not crash it.
  grep -q 'set_title("Петлянка")' "$work/game.log" || fail "the window's title is not Петлянка"
  sleep 1
  kill -0 "$client" 2>/dev/null || { grep -v '^\[' "$work/game.log" >&2; fail "the game died after showing its window"; }
  kill -TERM "$client"
  status=0
  wait "$client" || status=$?
  client=
  [ "$status" -eq 143 ] || fail "the game ended with status $status instead of by SIGTERM"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "wayland $mode: passed"
