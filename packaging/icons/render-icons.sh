#!/usr/bin/env bash
# Renders the application icon from its SVG into the committed raster forms:
# a 64 x 64 PNG with a palette of at most 256 colours (the hicolor theme
# icon), a Windows .ico holding that same single image, and the same image as
# a C header of colours and pixels, which the program compiles in as its
# window icon.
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
# The pixels as C data the program turns into its window icon with no image
# reader and no format conversion (src/windowicon.cpp): a palette of QRgb
# colours, 0xAARRGGBB, and one index into it a pixel.
convert "$here/$id.png" -depth 8 rgba:- | od -An -v -tu1 -w4 | awk -v id="$id" '
  {
    colour = sprintf("0x%02X%02X%02X%02Xu", $4, $1, $2, $3)
    if (!(colour in number)) { number[colour] = colours; palette[colours++] = colour }
    pixel[pixels++] = number[colour]
  }
  END {
    print "/* Made by render-icons.sh from " id ".png; commit it with the PNG. */"
    print "/* The 64 x 64 icon: its colours as QRgb (0xAARRGGBB), and one index into them a pixel, row by row from the top. */"
    printf "static const unsigned int PetlyankaIconPalette[%d] = {", colours
    for (i = 0; i < colours; i++) printf "%s%s,", (i % 6 ? " " : "\n    "), palette[i]
    print "\n};"
    printf "static const unsigned char PetlyankaIconPixels[%d] = {", pixels
    for (i = 0; i < pixels; i++) printf "%s%d,", (i % 32 ? " " : "\n    "), pixel[i]
    print "\n};"
  }' >"$here/$id.pixels.h"
