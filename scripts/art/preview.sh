#!/usr/bin/env bash
# Developer aid, not part of the pipeline: contact sheets of the generated art
# (needs ImageMagick's montage). Writes <out dir>/sheet_*.png.
#   scripts/art/preview.sh [generated assets root] [out dir]
set -euo pipefail
g=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/gen-assets}/Textures
o=${2:-/tmp}
mkdir -p "$o"
m() { montage -font DejaVu-Sans -label '%t' -pointsize 12 -background "$1" -geometry "$2" -tile "$3" "${@:5}" "$o/sheet_$4.png"; }
m '#f7efe0' 96x96+4+4 14x tiles $(ls -v "$g"/Tiles/tile_*.png)
m '#9fd8d4' +6+6 12x ui "$g"/UI/*.png "$g"/Tile/*.png "$g"/Golden/*.png
m '#888' 216x384+4+4 8x backgrounds "$g"/Backgrounds/*.png
m '#e8e0d0' +6+6 9x rigs "$g"/ThemesIcon/*.png "$g"/Chest/*.png "$g"/LuckyBoard/*.png "$g"/Curtain/logo.png
echo "sheets in $o"
