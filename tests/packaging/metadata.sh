#!/usr/bin/env bash
# The desktop metadata agree with each other and with the program: one
# application id everywhere, the newest release is the project's version,
# and the icon is the game's 64 x 64 picture with at most 256 colours in the
# game's own field, path and prize colours.
#
#   metadata.sh SOURCE_DIR METAINFO VERSION APP_ID
set -euo pipefail
src=$1 metainfo=$2 version=$3 id=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop="$src/packaging/linux/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -qx "Name=Петлянка" "$desktop" || fail "the desktop entry's name is not Петлянка"
grep -qx "Name\\[en\\]=Petlyanka" "$desktop" || fail "the desktop entry has no English name"

xpath() { xmllint --xpath "$1" "$metainfo"; }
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

# The program tells the window system the same id (Wayland's app id).
grep -qF "setDesktopFileName(QStringLiteral(\"$id\"))" "$src/src/main.cpp" ||
  fail "src/main.cpp does not set the desktop file name $id"
# The window icon is the same image, compiled in (test_windowicon compares
# the pixels).
grep -qF "setWindowIcon(WindowIcon())" "$src/src/main.cpp" || fail "src/main.cpp does not set the window icon"
grep -qF "#include \"$id.xpm\"" "$src/src/windowicon.cpp" || fail "src/windowicon.cpp does not build in $id.xpm"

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
echo "one id $id throughout; release $version; icon 64 x 64 in the game's colours"
