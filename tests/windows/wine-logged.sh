#!/usr/bin/env bash
# wine-logged.sh PROGRAM [ARGUMENT...]: runs a Windows program under Wine in
# place of this shell, so that its process id is the program's, with its
# output appended to $WINE_LOG (wine.sh sets up the rest).
exec "$WINE" "$@" </dev/null >>"$WINE_LOG" 2>&1
