#!/usr/bin/env bash
# Runs a Qt Test program on a private headless Weston compositor; its exit
# status is the result.
#
#   wayland.sh PROGRAM [ARGS...]
#
# The compositor gets a fresh 0700 runtime directory and a socket name of its
# own, so runs never collide; everything started here is ended on exit.
set -euo pipefail

work=$(mktemp -d)
chmod 0700 "$work"
weston_pid=
cleanup() {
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

status=0
timeout 15 "$@" || status=$?
[ "$status" -eq 0 ] || fail "$1 ended with status $status"
echo "wayland: passed"
