# Shared by the end-to-end scripts that question screenshots. Each keeps
# its scratch files and logs in $work and defines ask QUESTION... (one line
# of answer per question about a fresh screenshot) and move_by DX DY (the
# pointer moved by real input), then sources this file and
# e2e-constants.sh.

# fail MESSAGE: ends the test, with the tail of every log in $work.
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- ${log##*/}"; tail -n 20 "$log"; } >&2
  done
  # A game's error output shares its file with its Wayland messages.
  for log in "$work"/wire-*.txt; do
    [ -s "$log" ] && grep -qav '^\[' "$log" &&
      { echo "--- ${log##*/}, without the Wayland messages"; grep -av '^\[' "$log" | tail -n 40; } >&2
  done
  exit 1
}

# threads PID: where each thread of the process PID is, on standard error,
# for a test that finds a program stuck; tells a hang in Qt's display
# teardown (docs/qt-wayland-close-hang.md) from one of the game's own.
threads() {
  # What the kernel says first: a process that is ending, or already ended
  # and not yet waited for, has no threads left for gdb to show.
  grep -E '^(Name|State|Threads):' "/proc/$1/status" >&2 2>/dev/null || true
  # Where in the kernel it waits (the stack is readable by root only).
  { echo "wchan: $(cat "/proc/$1/wchan" 2>/dev/null)"; cat "/proc/$1/stack" 2>/dev/null; } >&2
  command -v gdb >/dev/null || return 0
  gdb -p "$1" -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
}

# ended_within PID SECONDS: whether the process PID, just closed, ends
# within SECONDS; if not, prints where its threads are. Past the deadline, a
# process in uninterruptible sleep (State D) runs none of its own code: the
# kernel is finishing something for it, such as reading or writing a disk
# that other builds keep busy, as was seen in a game closed on a machine
# shared with them. It gets up to a minute more, with a note and its kernel
# stack; in any other state it has hung.
ended_within() {
  local pid=$1 now state noted=
  local end=$((${EPOCHREALTIME/./} / 1000 + $2 * 1000))
  while kill -0 "$pid" 2>/dev/null; do
    now=$((${EPOCHREALTIME/./} / 1000))
    if ((now >= end)); then
      state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
      case $state in
        ''|Z) return 0 ;; # ended, maybe not yet waited for
        D) if ((now < end + 60000)); then
             [ -n "$noted" ] || { echo "note: process $pid has not ended $2 s after its close: the kernel holds it (State D)"; threads "$pid"; }
             noted=1
           else
             threads "$pid"
             return 1
           fi ;;
        *) threads "$pid"
           return 1 ;;
      esac
    fi
    sleep 0.05
  done
}

# darken_game POINTER LOG X Y: plays the game at X,Y (its window's place on
# the screen), whose Wayland messages go to LOG, into its dark frame: a
# click on Start, then the pointer off the path until the window darkens.
# POINTER moves the compositor's pointer ("POINTER to X Y", "POINTER by DX
# DY", "POINTER click"); the caller sets sx, sy (Start's middle), gx, gy
# (ground), the wire patterns unlocked and darkening, and r and k (the round
# and the game, for messages).
darken_game() {
  local pointer=$1 log=$2 ox=$3 oy=$4 try i
  # The compositor drops every move while the game's lock holds the
  # pointer. A click the game missed, for it was not yet taking input, is
  # clicked again.
  for ((try = 0; try < 5; try++)); do
    "$pointer" to $((ox + sx)) $((oy + sy))
    "$pointer" click
    for ((i = 0; i < 60; i++)); do
      grep -Eqa "$unlocked" "$log" && break 2
      sleep 0.05
    done
  done
  grep -Eqa "$unlocked" "$log" || fail "round $r, game $k: play did not start on clicks on Start"
  for ((i = 0; i < 100; i++)); do
    "$pointer" to $((ox + gx)) $((oy + gy))
    "$pointer" by 1 0
    grep -Eqa "$darkening" "$log" && return
    sleep 0.05
  done
  fail "round $r, game $k: the window did not darken off the path"
}

# await SECONDS PATTERN QUESTION...: asks until the answers match PATTERN
# (BASH_REMATCH holds the match), for up to SECONDS; prints the last answers.
await() {
  local deadline=$((SECONDS + $1)) pattern=$2 answer
  shift 2
  while :; do
    answer=$(ask "$@")
    [[ $answer =~ $pattern ]] && { echo "$answer"; return 0; }
    ((SECONDS < deadline)) || { echo "$answer"; return 1; }
    sleep 0.05
  done
}

# seconds MS: MS milliseconds as seconds, for sleep.
seconds() {
  printf '%d.%03d\n' $(($1 / 1000)) $(($1 % 1000))
}

# wiggle: small moves around where the pointer is; around the path's start,
# where Start puts it, they stay on the path's round end.
wiggle() {
  local d
  for d in "4 0" "0 4" "-4 0" "0 -4" "3 -3" "-3 3"; do move_by $d; done
}
# not_failed WHAT: fails the test if the window has darkened by the time a
# failure would show: the moves just made left the path.
not_failed() {
  sleep "$(seconds $FAILURE_SHOWS_MS)"
  [ "$(ask "colour $BESIDE_X $BESIDE_Y")" != $COLOUR_DARK ] || fail "$1: the window darkened: the moves left the path"
}
