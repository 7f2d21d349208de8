#!/usr/bin/env bash
# `cmake --install` into a prefix, as someone who builds the game puts it
# down: exactly the documented files, none of the Debian package's own, and
# a menu entry that starts the program by name.
#
#   install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
  { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"
bindir=$(sed -n 's/^PETLYANKA_INSTALL_GAMES:BOOL=\(ON\|1\|TRUE\)$/games/p' "$build/CMakeCache.txt")
expected="${bindir:-bin}/petlyanka
share/applications/$id.desktop
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man6/petlyanka.6.gz
share/man/ru/man6/petlyanka.6.gz
share/metainfo/$id.metainfo.xml"
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  diff <(sort <<<"$expected") <(echo "$actual") >&2 || true
  fail "the installed files differ (< expected, > installed)"
fi
[ -x "$prefix/${bindir:-bin}/petlyanka" ] || fail "the installed program is not executable"
grep -qx 'Exec=petlyanka' "$prefix/share/applications/$id.desktop" ||
  fail "the installed menu entry does not start petlyanka by name"
echo "cmake --install put down the $(wc -l <<<"$actual") documented files"
