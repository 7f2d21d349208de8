#!/usr/bin/env bash
# The manual pages, English and Russian: groff formats them without a
# warning, man-db's lexgrog finds the NAME line that whatis and apropos
# show, the Russian page is UTF-8, and both pages have the same sections.
#
#   manpages.sh ENGLISH_PAGE RUSSIAN_PAGE
set -euo pipefail
en=$1 ru=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=80

for page in "$en" "$ru"; do
  iconv -f UTF-8 -t UTF-8 "$page" >/dev/null || fail "$page is not UTF-8"
  warnings=$(groff -man -Wall -K utf-8 -Tutf8 -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  # As lintian checks pages: man's own pipeline, its default warnings.
  warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  whatis=$(lexgrog "$page") || fail "lexgrog finds no NAME line in $page"
  [[ $whatis == *': "petlyanka - '?*'"' ]] || fail "the NAME line of $page does not name petlyanka: $whatis"
done
grep -qP '^petlyanka \\- .*\p{Cyrillic}' "$ru" || fail "the Russian page's NAME line is not in Russian"
sections() { grep -c '^\.SH ' "$1"; }
[ "$(sections "$en")" = "$(sections "$ru")" ] ||
  fail "the English page has $(sections "$en") sections, the Russian one $(sections "$ru")"
echo "both manual pages format cleanly and have $(sections "$en") sections"
