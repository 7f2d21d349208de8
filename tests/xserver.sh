# Helpers for scripts that run the game on a private X server; sourced.
#
# Sourcing sets an EXIT trap that stops every process handed to on_exit_kill
# and then the X server. A script with a trap of its own calls
# xserver_cleanup from it instead.

xserver_pid=
xserver_dir=

xserver_killed=()

# Stops PID when the script exits, before the X server goes.
on_exit_kill() { xserver_killed+=("$1"); }

# Starts Xvfb (screen WxHxD, default 1024x768x24) on a display number it picks
# itself, so that parallel runs never collide, and exports DISPLAY. Fails
# after 20 s.
xserver_start() {
  local screen=${1:-1024x768x24}
  xserver_dir=$(mktemp -d)
  # Qt wants a private runtime directory; give it one that goes with us.
  mkdir -m 0700 "$xserver_dir/runtime"
  export XDG_RUNTIME_DIR="$xserver_dir/runtime"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$xserver_dir/display" >"$xserver_dir/log" 2>&1 &
  xserver_pid=$!
  local i
  for ((i = 0; i < 200; i++)); do
    if grep -q '^[0-9][0-9]*$' "$xserver_dir/display" 2>/dev/null; then
      export DISPLAY=":$(cat "$xserver_dir/display")"
      return 0
    fi
    kill -0 "$xserver_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$xserver_dir/log" >&2
  return 1
}

xserver_cleanup() {
  local pid
  for pid in "${xserver_killed[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${xserver_killed[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  xserver_killed=()
  if [ -n "$xserver_pid" ]; then
    kill "$xserver_pid" 2>/dev/null || true
    wait "$xserver_pid" 2>/dev/null || true
    xserver_pid=
  fi
  [ -z "$xserver_dir" ] || rm -rf "$xserver_dir"
}

# Prints the id of the first visible window titled $1, waiting up to $2 s.
xserver_wait_window() {
  local ids
  ids=$(timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null) || true
  echo "${ids%%$'\n'*}"
}

# Number of pure red (255, 0, 0) pixels in the image file $1.
red_pixels() {
  convert "$1" -alpha off -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}

# Captures window $1 into $2 once it shows red (the prize), retrying for up
# to $3 s: the first frames may still be on their way.
capture_with_prize() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    if import -window "$1" "png:$2" 2>/dev/null && (($(red_pixels "$2") > 0)); then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Pixels of the given colour (e.g. FF0000) inside a region of the screen, as
# "count x y", x y the middle of the box around them in screen coordinates
# (the centre of a disc such as the prize); "0 -1 -1" when there are none.
# ImageMagick counts and boxes them itself: listing every pixel as text for
# a script to sift took seconds.
colour_centroid() {
  local colour=$1 x=$2 y=$3 w=$4 h=$5 count box
  read -r count box < <(import -window root -crop "${w}x${h}+${x}+${y}" +repage png:- |
    convert png:- -fill black +opaque "#$colour" -fill white -opaque "#$colour" -colorspace Gray \
      -format '%[fx:round(mean*w*h)] %@\n' info: 2>/dev/null)
  if [ "${count:-0}" -eq 0 ]; then
    echo "0 -1 -1"
    return
  fi
  # box: WxH+X+Y
  local bw=${box%%x*} rest=${box#*x}
  local bh=${rest%%+*} bx=${rest#*+}
  local by=${bx#*+}
  bx=${bx%%+*}
  echo "$count $((x + bx + bw / 2)) $((y + by + bh / 2))"
}

# The colour of one screen pixel as RRGGBB.
pixel_at() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | awk 'NR == 2 { print substr($3, 2, 6) }'
}

trap xserver_cleanup EXIT
