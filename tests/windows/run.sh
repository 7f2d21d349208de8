#!/usr/bin/env bash
# run.sh TEST [ARGUMENT...]: runs a Qt Test program built for Windows under
# Wine, shows its results and ends with its exit status.
set -u -o pipefail
. "$(dirname "$0")/wine.sh"
out=$(mktemp) results=$(mktemp)
trap 'wine_stop; rm -f "$out" "$results"' EXIT
wine_start
# Qt Test's own output does not reach a file or pipe through Wine's console,
# so the results go to a file of their own (a Unix path is a path on Wine's
# drive Z:). Programs write into files, not pipes (wine.sh says why).
"$WINE" "$@" -o "Z:$results,txt" </dev/null >"$out" 2>&1
status=$?
tr -d '\r' <"$out"
tr -d '\r' <"$results"
# A program that Wine could not start, or that died, leaves no results.
[ "$status" -eq 0 ] || echo "run.sh: $1 ended with status $status"
exit $status
