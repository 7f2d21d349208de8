#!/usr/bin/env bash
# plain-configure.sh SOURCE BUILD SCRATCH
#
# Configures SOURCE in SCRATCH as a newcomer's plain `cmake -S . -B build`
# would on a machine with only scripts/packages-build.txt installed, and
# holds the outcome against BUILD, a tree configured with everything:
# - configuring succeeds, and each test of BUILD that SCRATCH lacks is
#   named in the summary of what was left out;
# - with PETLYANKA_REQUIRE_ALL=ON configuring fails, naming them again.
#
# The test tools stay installed here, so they are put out of reach: CMake
# searches no system program folder (CMAKE_IGNORE_PATH) and finds on PATH
# only a folder of links to the programs of the build packages, the packages
# they depend on and Debian's essential ones. The data folders of test
# packages that the build looks in by name are ignored too. Python modules
# and pkg-config files of test packages are not hidden; every test that
# needs one also needs a hidden program or folder.
set -euo pipefail
source=$1 build=$2 scratch=$3

fail() {
  echo "FAIL: $*"
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/bin"

# What a machine with only the build packages has: those, what they depend
# on, and Debian's essential packages.
packages=$( (sed 's/#.*//' "$source/scripts/packages-build.txt" | awk 'NF { print $1 }'
             dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }') |
           xargs apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
                 --no-replaces --no-enhances 2>/dev/null | grep -E '^[a-z0-9]' | sort -u)
# Their files, as installed here (a package not installed lists nothing),
# under the names they have on a merged /usr.
# shellcheck disable=SC2086
{ dpkg-query -L $packages 2>/dev/null || true; } | sed -E 's#^/(bin|sbin|lib)/#/usr/\1/#' | sort -u \
  >"$scratch/files"
# Each program, under its own name, when what it finally points to (through
# Debian's alternatives too) is one of those files; the first of a name in
# the PATH order wins.
for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin; do
  [ -d "$dir" ] && [ ! -L "$dir" ] || continue
  paste <(printf '%s\n' "$dir"/*) <(realpath -m -- "$dir"/*)
done | awk -F '\t' 'NR == FNR { ours[$0]; next } ($2 in ours) { print $1 }' "$scratch/files" - |
  while read -r program; do
    [ -e "$scratch/bin/${program##*/}" ] || ln -s "$program" "$scratch/bin/${program##*/}"
  done
[ -e "$scratch/bin/c++" ] && [ -e "$scratch/bin/cmake" ] || fail "no compiler or cmake among the build packages' programs"

ignored="/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin;/usr/lib/wine"
ignored+=";/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wine/x86_64-windows"
ignored+=";/usr/share/plasma-wayland-protocols;/usr/share/wine/fonts;/usr/share/i18n/locales"
configure() {
  env -i HOME="$HOME" PATH="$scratch/bin" cmake -S "$source" -B "$scratch/build" -DCMAKE_IGNORE_PATH="$ignored" "$@" \
    >"$scratch/configure.log" 2>&1
}

tests() {
  ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}

if ! configure; then
  cat "$scratch/configure.log"
  fail "a plain configure with the build packages alone fails"
fi
left_out=$(comm -23 <(tests "$build") <(tests "$scratch/build"))
[ -n "$left_out" ] || fail "nothing was left out; the test tools are not out of reach"
for test in $left_out; do
  grep -qwF -- "$test" "$scratch/configure.log" || {
    cat "$scratch/configure.log"
    fail "$test is left out without a word"
  }
done
echo "a plain configure leaves out, and names: $(echo $left_out)"

rm -rf "$scratch/build"
if configure -DPETLYANKA_REQUIRE_ALL=ON; then
  fail "PETLYANKA_REQUIRE_ALL=ON configures without the test tools"
fi
grep -q "PETLYANKA_REQUIRE_ALL is on" "$scratch/configure.log" || {
  cat "$scratch/configure.log"
  fail "PETLYANKA_REQUIRE_ALL=ON fails, but not for what is missing"
}
for test in $left_out; do
  grep -qwF -- "$test" "$scratch/configure.log" || fail "PETLYANKA_REQUIRE_ALL=ON does not name $test"
done
echo "PETLYANKA_REQUIRE_ALL=ON fails, naming them"
rm -rf "$scratch"
