#!/usr/bin/env bash
# The desktop metadata agree with each other: one application id
# everywhere (window.sh checks that the running game gives the window
# system the same id and icon), the newest release is the project's version,
# the icon is the game's 64 x 64 picture with at most 256 colours in the
# game's own field, path and prize colours, and one licence (the root
# LICENSE, MIT) is named everywhere.
#
#   metadata.sh SOURCE_DIR METAINFO VERSION APP_ID COPYRIGHT_FILE MAKER
set -euo pipefail
src=$1 metainfo=$2 version=$3 id=$4 copyright=$5 maker=$6
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop="$src/packaging/linux/$id.desktop.in"
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
# A menu in a language the game does not speak shows the Latin name, as the
# game then speaks English; Russian menus show the Russian one. The metainfo
# names it the same way.
grep -qx "Name=Petlyanka" "$desktop" || fail "the desktop entry's name is not Petlyanka"
grep -qx "Name\\[ru\\]=Петлянка" "$desktop" || fail "the desktop entry has no Russian name Петлянка"
[ "$(grep -c '^Name' "$desktop")" = 2 ] || fail "the desktop entry names the game in more than English and Russian"

xpath() { xmllint --xpath "$1" "$metainfo"; }
[ "$(xpath 'string(/component/name[not(@xml:lang)])')" = Petlyanka ] || fail "the metainfo's name is not Petlyanka"
[ "$(xpath "string(/component/name[@xml:lang='ru'])")" = Петлянка ] || fail "the metainfo's Russian name is not Петлянка"
[ "$(xpath 'string(/component/id)')" = "$id" ] || fail "the metainfo id is not $id"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$id.desktop" ] ||
  fail "the metainfo does not launch $id.desktop"
newest=$(xpath 'string(/component/releases/release[1]/@version)')
[ "$newest" = "$version" ] || fail "the newest release in the metainfo is '$newest', the project is $version"
for lang in ru; do
  [ -n "$(xpath "string(/component/summary[@xml:lang='$lang'])")" ] || fail "no summary in $lang"
  [ -n "$(xpath "string(/component/description/p[@xml:lang='$lang'])")" ] || fail "no description in $lang"
done
xpath 'boolean(/component/content_rating[@type="oars-1.1"])' | grep -qx true || fail "no OARS content rating"
shot=$(xpath 'string(/component/screenshots/screenshot[1]/image)')
[[ $shot == https://* ]] || fail "the screenshot address '$shot' is not https"

# The Debian changelog's newest entry is the same release as the metainfo's.
changelog="$src/packaging/debian/changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
  fail "the newest entry in packaging/debian/changelog is not $version"
released=$(xpath 'string(/component/releases/release[1]/@date)')
[ "$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)" = "$released" ] ||
  fail "the newest changelog entry is not dated $released, as the metainfo's release"

# One licence: the root LICENSE is MIT's text, the metainfo names MIT for
# the game and its own data, and the package's copyright file gives the
# same text as Expat (Debian's name for it) with the maker as holder.
license="$src/LICENSE"
[ "$(head -n1 "$license")" = "MIT License" ] || fail "LICENSE is not the MIT licence"
for tag in project_license metadata_license; do
  [ "$(xpath "string(/component/$tag)")" = MIT ] || fail "the metainfo's $tag is not MIT"
done
grep -qx "Copyright: [0-9-]* $maker" "$copyright" || fail "the copyright file does not name $maker"
grep -qx "License: Expat" "$copyright" || fail "the copyright file's licence is not Expat"
# Debian's form indents the text by one space and writes an empty line as
# a lone dot.
body=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$body" = "$(tail -n +5 "$license")" ] ||
  fail "the copyright file's licence text is not the one in LICENSE"

png="$src/packaging/icons/$id.png"
[ "$(identify -format '%w %h %[png:IHDR.color-type-orig]' "$png")" = "64 64 3" ] ||
  fail "the icon is not a 64 x 64 palette PNG: $(identify "$png")"
colours=$(convert "$png" -format '%c' histogram:info:-)
for colour in '#00B700' '#C0C0C0' '#FF0000'; do
  grep -q "$colour" <<<"$colours" || fail "the icon lacks the game's colour $colour"
done
ico="$src/packaging/icons/$id.ico"
# ICONDIR: image count at byte 4; the first ICONDIRENTRY's bit count at 12.
[ "$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')" = 1 ] || fail "the .ico holds more than one image"
[ "$(identify -format '%w %h' "$ico")" = "64 64" ] || fail "the .ico image is not 64 x 64"
[ "$(od -An -tu2 -j12 -N2 "$ico" | tr -d ' ')" = 8 ] || fail "the .ico image does not have 256 colours"
[ "$(identify -format '%[colors]' "$png")" -le 256 ] || fail "the icon has more than 256 colours"
echo "one id $id throughout; release $version; icon 64 x 64 in the game's colours; MIT throughout"
