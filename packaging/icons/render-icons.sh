#!/usr/bin/env bash
# Renders the application icon from its SVG into the committed raster forms:
# a 64 x 64 PNG with a palette of at most 256 colours (the hicolor theme icon
# and the window icon) and a Windows .ico holding that same single image.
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
