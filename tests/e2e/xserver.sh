# Sourced by end-to-end tests: starts a private Xvfb on a free display and
# removes it, and whatever the test started, when the test exits for any reason.
# Sets DISPLAY. Call `on_exit_kill PID` for each process the test starts.

_killed=()
on_exit_kill() { _killed+=("$1"); }
_cleanup() {
  local pid
  for pid in "${_killed[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${_killed[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap _cleanup EXIT

start_xvfb() {
  local size=${1:-1280x1024x24} n
  for n in $(seq 90 190); do
    # Xvfb refuses a display whose lock exists; -nolisten keeps it private.
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    on_exit_kill "$pid"
    for _ in $(seq 100); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
  done
  echo "no X server could be started" >&2
  return 1
}

# The window's id once it is mapped, or failure after 10 s.
wait_for_window() {
  timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Pixels of the given colour (e.g. FF0000) inside a region of the screen, as
# "count meanx meany" in screen coordinates; "0 -1 -1" when there are none.
colour_centroid() {
  local colour=$1 x=$2 y=$3 w=$4 h=$5 shot
  shot=$(mktemp --suffix=.png)
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
  convert "$shot" -depth 8 txt:- | awk -v c="#$colour" -v ox="$x" -v oy="$y" '
    index($0, c) { split($1, p, /[,:]/); n++; sx += p[1]; sy += p[2] }
    END { if (n) printf "%d %d %d\n", n, ox + sx / n, oy + sy / n; else print "0 -1 -1" }'
  rm -f "$shot"
}

# The colour of one screen pixel as RRGGBB.
pixel_at() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | awk 'NR == 2 { print substr($3, 2, 6) }'
}
