# KWin, headless, for the KWin end-to-end scripts: sourced after
# e2e-common.sh, with $work their scratch folder and $kwin, $python and
# $fakeinput set. Defines
#   kwin_start WIDTH HEIGHT SCALE   starts KWin with one output of that size
#                                   (logical pixels) and scale, the fake input
#                                   client and the D-Bus helper, and exports
#                                   what a client needs to reach KWin;
#   kwin_stop                       ends them, for the script's EXIT trap;
#   input COMMAND...                a command of fakeinput.cpp, once done;
#   kwinctl COMMAND...              a command of kwinctl.py, once done;
#   kwin_script NAME FILE BODY      writes BODY to FILE and runs it as a KWin
#                                   script; what it prints reaches $work/kwin.log
#                                   as "js: ..." lines.
kwin_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
kwin_pid= session_pid= kwin_helpers=()

kwin_stop() {
  local pid i
  for pid in "${kwin_helpers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # KWin first: its D-Bus session ends with it, and takes its bus daemon
  # along, which it would leave behind if it were ended itself.
  if [ -n "$kwin_pid" ]; then
    kill "$kwin_pid" 2>/dev/null || true
  fi
  if [ -n "$session_pid" ]; then
    for ((i = 0; i < 100; i++)); do
      kill -0 "$session_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$session_pid" 2>/dev/null || true
    wait "$session_pid" 2>/dev/null || true
  fi
}

kwin_start() {
  local width=$1 height=$2 scale=$3 i reply
  # KWin, from a copy: Debian gives /usr/bin/kwin_wayland a file capability
  # (cap_sys_resource) that a container may refuse to grant at exec, and a
  # copy carries none. It keeps the name: KWin finds its own files by it. Its
  # own D-Bus session, runtime and configuration directories keep it apart
  # from any desktop and from other runs. It lets only Plasma's own programs
  # take screenshots and send input unless told otherwise. It runs as
  # whoever runs the test, root too.
  mkdir -m 0700 "$work/run" "$work/home"
  cp "$kwin" "$work/kwin_wayland"
  mkdir -p "$work/home/.config"
  # No animations: a window appears, and changes, at once.
  printf '[KDE]\nAnimationDurationFactor=0\n' >"$work/home/.config/kdeglobals"
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    QT_LOGGING_RULES="kwin_scripting.debug=true" \
    dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/bus.part" && mv "$1/bus.part" "$1/bus" &&
      echo $$ >"$1/kwin.pid" && exec "$1/kwin_wayland" --virtual --width "$2" --height "$3" --scale "$4" \
        --socket wayland-kwin --no-lockscreen --no-global-shortcuts --no-kactivities' \
    sh "$work" "$width" "$height" "$scale" >"$work/kwin.log" 2>&1 </dev/null &
  session_pid=$!
  for ((i = 0; i < 200; i++)); do
    [ -S "$work/run/wayland-kwin" ] && [ -s "$work/kwin.pid" ] && [ -s "$work/bus" ] && break
    sleep 0.05
  done
  [ -S "$work/run/wayland-kwin" ] || fail "KWin did not start"
  kwin_pid=$(cat "$work/kwin.pid")
  export XDG_RUNTIME_DIR=$work/run WAYLAND_DISPLAY=wayland-kwin DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
  export QT_QPA_PLATFORM=wayland
  unset DISPLAY

  # The mouse and keyboard, and KWin's screenshots and scripts: one process
  # each for the whole run, answering each command once KWin has handled it.
  mkfifo "$work/input.in" "$work/input.out" "$work/kwin.in" "$work/kwin.out"
  "$fakeinput" <"$work/input.in" >"$work/input.out" 2>"$work/fakeinput.log" &
  kwin_helpers+=($!)
  "$python" "$kwin_here/kwinctl.py" <"$work/kwin.in" >"$work/kwin.out" 2>"$work/kwinctl.log" &
  kwin_helpers+=($!)
  exec {input_in}>"$work/input.in" {input_out}<"$work/input.out"
  exec {kwin_in}>"$work/kwin.in" {kwin_out}<"$work/kwin.out"
  read -r -t 10 reply <&"$input_out" && [ "$reply" = ready ] || fail "the fake input client did not start"
  read -r -t 10 reply <&"$kwin_out" && [ "$reply" = ready ] || fail "the D-Bus helper did not start"

  # KWin's screenshots come from an effect that needs OpenGL compositing
  # (here Mesa's software renderer); without it the interface never appears.
  for ((i = 0; i < 100; i++)); do
    echo "shot 0 0 1 1 $work/first.ppm" >&"$kwin_in"
    read -r -t 20 reply <&"$kwin_out" || fail "the D-Bus helper did not answer"
    [ "$reply" = ok ] && break
    sleep 0.1
  done
  [ "$reply" = ok ] || fail "KWin takes no screenshots ($reply): does it composite with OpenGL?"
}

input() {
  local reply
  echo "$*" >&"$input_in"
  read -r -t 10 reply <&"$input_out" || fail "the fake input client did not answer '$*'"
  [ "$reply" = ok ] || fail "fake input: $reply"
}
kwinctl() {
  local reply
  echo "$*" >&"$kwin_in"
  read -r -t 20 reply <&"$kwin_out" || fail "the D-Bus helper did not answer '$*'"
  [ "$reply" = ok ] || fail "KWin: $reply"
}
kwin_script() {
  printf '%s\n' "$3" >"$2"
  kwinctl script "$1" "$2"
}
