#!/usr/bin/env bash
# versioninfo-wine.sh WINE WINESERVER PREFIX WINDOWS_BUILD DUMP BLOCK
#
# Runs the Windows build of the version library under Wine, in PREFIX (made
# once by the build), and holds what it prints against the Linux build:
# - versioninfo-wine.exe reads its own version through the Windows resource
#   calls; its JSON must equal what the Linux dump tool (DUMP) prints for
#   the block the build gave it (BLOCK);
# - the Windows dump tool must print the same for the program file itself;
# - a library without a version gives the resource-not-found error, and
#   nothing the loads took is left held.
set -u -o pipefail
wine=$1 wineserver=$2 prefix=$3 build=$4 dump=$5 block=$6
# No Mono or Gecko, and no menu builder (it writes into the home folder).
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Wine's services start with the first program and stop with the last;
# a server kept alive keeps them for the next program, which then starts
# in a tenth of the time. It is this prefix's server only, ended on the
# way out, and it would end by itself 10 s after a killed test.
"$wineserver" -p10 </dev/null >/dev/null 2>&1
outputs=$(mktemp -d)
# Until the server is gone, as wine.sh does in tests/windows.
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null; rm -rf "$outputs"' EXIT
# Wine's services inherit the first program's output; into a pipe, they
# would keep the reader waiting for as long as they live. So each program
# writes a file of its own (the first argument names it), read back
# without Windows' CR LF line ends.
run() {
  local file=$outputs/$1
  shift
  "$wine" "$@" >"$file" 2>&1
  local status=$?
  tr -d '\r' <"$file"
  return $status
}

fail() {
  echo "FAIL: $*"
  exit 1
}
same() {
  [ "$2" = "$3" ] || fail "$1 differ:
  Windows: $2
  Linux:   $3"
}

[ -f "$prefix/system.reg" ] || fail "no Wine prefix at $prefix; the build makes it"
cd "$build" || fail "no Windows build at $build"
linux=$("$dump" "$block") || fail "the Linux dump tool cannot read $block"

own=$(run own versioninfo-wine.exe)
status=$?
printf '%s\n' "$own"
same "own version and the Linux dump of its block" "$(printf '%s\n' "$own" | sed -n 1p)" "$linux"
same "the missing version" "$(printf '%s\n' "$own" | sed -n 2p)" \
  "noversion.dll: not found: resource 1 of type 16 not found"
same "what was released" "$(printf '%s\n' "$own" | sed -n 3p)" \
  "released: 0 heap blocks held after 200 loads; noversion.dll unloaded"
[ "$status" -eq 0 ] || fail "versioninfo-wine.exe exited $status"

# Wine maps the Unix root to drive Z:.
windump=$(run windump versioninfo-dump.exe "Z:$build/versioninfo-wine.exe")
same "the Windows dump tool on the program and the Linux dump of its block" "$windump" "$linux"
same "the Linux dump tool on the program and on its block" "$("$dump" versioninfo-wine.exe)" "$linux"
noversion=$(run noversion versioninfo-dump.exe noversion.dll)
same "the Windows dump tool on a library without a version" "$noversion" \
  "versioninfo-dump: noversion.dll: PE file has no resource directory, so no version resource"
echo "Windows build under Wine agrees with the Linux build"
