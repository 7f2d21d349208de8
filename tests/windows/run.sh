#!/usr/bin/env bash
# run.sh PROGRAM [ARGUMENT...]: runs a Windows program (a Qt Test) under Wine
# and ends with its exit status, after showing what it printed.
set -u -o pipefail
. "$(dirname "$0")/wine.sh"
out=$(mktemp)
trap 'wine_stop; rm -f "$out"' EXIT
wine_start
# Into a file, not a pipe (wine.sh says why); without Windows' CR LF.
"$WINE" "$@" </dev/null >"$out" 2>&1
status=$?
tr -d '\r' <"$out"
exit $status
