#!/usr/bin/env bash
# play.sh GAME SHOTS TEXTINK: the X11 end-to-end test (tests/e2e/play.sh) on
# the game built for Windows, under Wine on its private X server with real
# input, then what play-more.sh checks there, with the reader of text
# TEXTINK. Screenshots go to the folder SHOTS.
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine.sh"
WINE_LOG=$(mktemp)
export WINE_LOG PLAY_MORE=$here/play-more.sh PLAY_SHOTS=$2 PLAY_TEXTINK=$3
trap 'wine_stop; rm -f "$WINE_LOG"' EXIT
wine_start
"$here/../e2e/play.sh" "$here/wine-logged.sh" "$1"
status=$?
if [ $status -ne 0 ] && [ -s "$WINE_LOG" ]; then
  echo "--- what the game and Wine printed"
  tr -d '\r' <"$WINE_LOG" | tail -n 30
fi
exit $status
