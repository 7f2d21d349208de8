#!/usr/bin/env bash
# Renders the application icon from its SVG into the committed raster forms:
# a 64 x 64 PNG with a palette of at most 256 colours (the hicolor theme
# icon), a Windows .ico holding that same single image, and the same image as
# XPM, which the program compiles in as its window icon.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and icotool (icoutils); run
# it after editing the SVG and commit the outputs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
id=io.github.petlyanka.Petlyanka
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rsvg-convert -w 64 -h 64 "$here/$id.svg" -o "$tmp/rgba.png"
# The icon has far fewer than 256 colours, so the palette keeps every one of
# them exactly (no dithering): the field, path and prize colours of the game.
convert "$tmp/rgba.png" +dither -colors 256 -define png:exclude-chunks=date,time \
    -strip "PNG8:$here/$id.png"
icotool --create --bit-depth=8 --output="$here/$id.ico" "$here/$id.png"
# XPM is C source and Qt decodes it without an image reader, which would
# first look through every image-format plugin. +dither keeps ImageMagick
# from re-quantizing the palette.
convert "$here/$id.png" +dither "xpm:$tmp/icon.xpm"
{
  echo "/* XPM */"
  echo "/* Made by render-icons.sh from $id.png; commit it with the PNG. */"
  sed -e '1d' -e 's/^static const char \*icon\[\] = {/static const char *const PetlyankaIconXpm[] = {/' "$tmp/icon.xpm"
} >"$here/$id.xpm"
