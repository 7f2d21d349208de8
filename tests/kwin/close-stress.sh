#!/usr/bin/env bash
# Closes the game again and again while its dark frame closes in, under KWin
# (headless), and fails on any game that does not end with status 0 within
# 5 s of its close. Qt 6.4's frame thread could still be handling the
# compositor's answer to a frame when the window went
# (docs/qt-wayland-close-crash.md); the games run with slowframes, which
# holds that thread up the way a loaded machine does, so that a close meets
# it every few closes.
#
#   close-stress.sh GAME FAKEINPUT KWIN_WAYLAND PYTHON SLOWFRAMES [ROUNDS [PER_ROUND]]
#
# Each round starts PER_ROUND games side by side; in each in turn it clicks
# on Start, waits for the game's pointer lock to end, sends the pointer off
# the path until the game's wire log shows the window darkening, and has a
# KWin script close the game at its own moment of the frame's closing in.
set -euo pipefail
game=$1 fakeinput=$2 kwin=$3 python=$4 slowframes=$5 rounds=${6:-1} per_round=${7:-6}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e-common.sh"
source "$here/../e2e-constants.sh"

cols=3
rows=$(((per_round + cols - 1) / cols))
app_id=io.github.petlyanka.Petlyanka
sx=$((FIELD_X + START_X)) sy=$((FIELD_Y + START_Y))
gx=$((FIELD_X + FAR_GROUND_X)) gy=$((FIELD_Y + FAR_GROUND_Y))
# The frame has closed in after this long; the closes spread over it.
closing=$((CLIENT_HEIGHT / 2 / DARK_STEP * DARK_STEP_MS))

work=$(mktemp -d)
games=()
source "$here/session.sh"
cleanup() {
  local pid
  for pid in "${games[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  kwin_stop
  rm -rf "$work"
}
trap cleanup EXIT
kwin_start $((cols * CLIENT_WIDTH)) $((rows * CLIENT_HEIGHT)) 1

# The games' windows by pid, as the scripts below find them.
find_games() {
  local IFS=,
  echo "var pids = [${games[*]}];"
  echo "var windows = workspace.clientList();"
  echo "function game(k) {"
  echo "  for (var i = 0; i < windows.length; ++i)"
  echo "    if (windows[i].pid == pids[k] && windows[i].resourceClass == \"$app_id\") return windows[i];"
  echo "  return null;"
  echo "}"
}
# The game's pointer lock is gone: the pointer is free again.
unlocked='zwp_locked_pointer_v1@[0-9]+\.destroy\(\)'
# From its second frame on, the dark frame damages strips as high as a step,
# the top one starting on the diagonal.
darkening="damage_buffer\(([0-9]+), \1, [0-9]+, $DARK_STEP\)"

scripts=0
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
  # Each window, once it is there, goes to its place in the grid, without
  # a frame; the round goes on once all are placed, which on a loaded
  # machine takes seconds.
  placed=0 deadline=$((SECONDS + 60))
  for ((i = 0; placed < per_round && SECONDS < deadline; i++)); do
    for pid in "${games[@]}"; do
      kill -0 "$pid" 2>/dev/null || fail "round $r: a game ended before its window appeared"
    done
    mark="placed-$r-$i"
    scripts=$((scripts + 1))
    kwin_script place "$work/script-$scripts.js" "$(find_games)
var placed = 0;
for (var k = 0; k < pids.length; ++k) {
  var w = game(k);
  if (!w) continue;
  w.noBorder = true;
  w.frameGeometry = {x: (k % $cols) * $CLIENT_WIDTH, y: Math.floor(k / $cols) * $CLIENT_HEIGHT,
                     width: w.width, height: w.height};
  ++placed;
}
print(\"$mark \" + placed);"
    line=
    for ((j = 0; j < 100; j++)); do
      line=$(grep -a "js: $mark " "$work/kwin.log" || true)
      [ -n "$line" ] && break
      sleep 0.02
    done
    placed=${line##* }
    ((placed >= per_round)) || sleep 0.1
  done
  ((placed >= per_round)) || fail "round $r: only ${placed:-0} of the $per_round games' windows appeared"

  for k in "${!games[@]}"; do
    log=$work/game-$r-$k.log
    ox=$((k % cols * CLIENT_WIDTH)) oy=$((k / cols * CLIENT_HEIGHT))
    darken_game input "$log" "$ox" "$oy"
    # Closed at its own moment of the closing in, by KWin's clock: a script
    # under a name of its own, which stays loaded until its timer has run.
    scripts=$((scripts + 1))
    kwin_script "close-$r-$k" "$work/script-$scripts.js" "$(find_games)
var timer = new QTimer();
timer.singleShot = true;
timer.timeout.connect(function () {
  windows = workspace.clientList();
  var w = game($k);
  if (w) w.closeWindow();
  print(\"closed-$r-$k \" + (w != null));
});
timer.start($((k * closing / per_round)));"
  done

  for k in "${!games[@]}"; do
    pid=${games[$k]}
    for ((i = 0; i < 200; i++)); do
      grep -qa "js: closed-$r-$k " "$work/kwin.log" && break
      sleep 0.05
    done
    grep -qa "js: closed-$r-$k true" "$work/kwin.log" || fail "round $r, game $k: KWin did not close its window"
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
