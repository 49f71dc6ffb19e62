#!/usr/bin/env bash
# Builds the generated assets (tile pictures, our own drawn art, sounds, fonts) into
# $TESSLY_GEN_ASSETS (default build/gen-assets). Skips everything when the stamp in that
# folder matches the current inputs. Third-party pictures are fetched and rendered here,
# never committed; they are cached under $XDG_CACHE_HOME/tessly (default ~/.cache/tessly).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
art=$root/scripts/art
gen=${TESSLY_GEN_ASSETS:-$root/build/gen-assets}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tessly
jobs=$(nproc 2>/dev/null || echo 2)

# Pinned inputs.
emoji_pkg=fluentui-emoji
emoji_ver=1.3.0
emoji_sha256=ec892e607e854859b812c7d827801756adc19955b0ef56d4ae8afcddd19492c5
font_dir=/usr/share/fonts/truetype/quicksand
font_regular=$font_dir/Quicksand-Medium.ttf
font_bold=$font_dir/Quicksand-Bold.ttf
noto_dir=/usr/share/fonts/truetype/noto
noto_regular=$noto_dir/NotoSans-Regular.ttf
noto_bold=$noto_dir/NotoSans-Bold.ttf
cjk_dir=/usr/share/fonts/opentype/noto
cjk_regular=$cjk_dir/NotoSansCJK-Regular.ttc
cjk_bold=$cjk_dir/NotoSansCJK-Bold.ttc
loc_dir=$root/assets/Localization
python=/usr/bin/python3  # Debian's, with python3-fonttools
tile_px=128   # picture canvas
tile_art=104  # drawn size inside the canvas, centred

fail() { echo "assets: $*" >&2; exit 1; }

for tool in node npm rsvg-convert sox tar sha256sum xargs; do
  command -v "$tool" >/dev/null 2>&1 || fail "missing tool '$tool' (run scripts/deps.sh)"
done
[ -f "$font_regular" ] && [ -f "$font_bold" ] || fail "missing fonts in $font_dir (Debian package fonts-quicksand)"
[ -f "$noto_regular" ] && [ -f "$noto_bold" ] || fail "missing fonts in $noto_dir (Debian package fonts-noto-core)"
[ -f "$cjk_regular" ] && [ -f "$cjk_bold" ] || fail "missing fonts in $cjk_dir (Debian package fonts-noto-cjk)"
"$python" -c 'import fontTools.subset' 2>/dev/null || fail "missing fontTools for $python (Debian package python3-fonttools)"

stamp=$( {
  echo "$emoji_pkg $emoji_ver $emoji_sha256 $tile_px $tile_art"
  sha256sum "$0" "$font_regular" "$font_bold" "$noto_regular" "$noto_bold" "$cjk_regular" "$cjk_bold" \
    "$art/fontchars.py" "$loc_dir"/*.json | cut -d' ' -f1
  (cd "$art" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
} | sha256sum | cut -d' ' -f1)
if [ -f "$gen/.stamp" ] && [ "$(cat "$gen/.stamp")" = "$stamp" ]; then
  exit 0
fi

start=$(date +%s)
mkdir -p "$(dirname "$gen")" "$cache"
new=$gen.new
rm -rf "$new"
mkdir -p "$new"
work=$(mktemp -d "${TMPDIR:-/tmp}/tessly-assets.XXXXXX")
trap 'rm -rf "$work" "$new"' EXIT

# --- fetch the emoji package (pinned by version and checksum) --------------------------
tgz=$cache/$emoji_pkg-$emoji_ver.tgz
if [ ! -f "$tgz" ] || [ "$(sha256sum "$tgz" | cut -d' ' -f1)" != "$emoji_sha256" ]; then
  echo "assets: fetching $emoji_pkg $emoji_ver"
  mkdir -p "$work/dl"
  (cd "$work/dl" && npm pack --silent "$emoji_pkg@$emoji_ver" >/dev/null) || fail "npm pack $emoji_pkg@$emoji_ver failed"
  got=$(sha256sum "$work/dl/$emoji_pkg-$emoji_ver.tgz" | cut -d' ' -f1)
  [ "$got" = "$emoji_sha256" ] || fail "checksum mismatch for $emoji_pkg $emoji_ver: $got"
  mv "$work/dl/$emoji_pkg-$emoji_ver.tgz" "$tgz"
fi

# --- tile pictures ------------------------------------------------------------------------
grep -v -E '^\s*(#|$)' "$art/tiles.txt" > "$work/tiles"
count=$(wc -l < "$work/tiles")
awk '{ if ($1 != NR - 1) { print "tiles.txt: id " $1 " on line " NR " is out of order"; exit 1 } }' "$work/tiles" >&2 ||
  fail "tile ids must run 0, 1, 2, ... in order"
tiles_key=$( (cat "$work/tiles"; echo "$emoji_sha256 $tile_px $tile_art") | sha256sum | cut -c1-16)
tiles_cache=$cache/tiles-$tiles_key
if [ ! -f "$tiles_cache/.done" ]; then
  echo "assets: rendering $count tile pictures"
  src=$cache/$emoji_pkg-$emoji_ver
  awk '{ print "package/icons/modern/" $2 ".svg" }' "$work/tiles" > "$work/members"
  mkdir -p "$src"
  tar -xzf "$tgz" -C "$src" package/LICENSE -T "$work/members" || fail "an icon named in tiles.txt is not in $emoji_pkg"
  rm -rf "$tiles_cache.tmp"
  mkdir -p "$tiles_cache.tmp"
  off=$(((tile_px - tile_art) / 2))
  awk -v s="$src" -v d="$tiles_cache.tmp" '{ print s "/package/icons/modern/" $2 ".svg " d "/tile_" $1 ".png" }' "$work/tiles" |
    xargs -P "$jobs" -L 1 sh -c 'rsvg-convert -w '$tile_art' -h '$tile_art' --page-width '$tile_px' --page-height '$tile_px' \
      --left '$off' --top '$off' "$0" -o "$1" || { echo "assets: render failed: $0" >&2; exit 255; }' ||
    fail "tile rendering failed"
  touch "$tiles_cache.tmp/.done"
  rm -rf "$tiles_cache"
  mv "$tiles_cache.tmp" "$tiles_cache"
fi
mkdir -p "$new/Textures/Tiles"
cp "$tiles_cache"/tile_*.png "$new/Textures/Tiles/"
awk -v n="$count" 'BEGIN { printf "{\"count\": %d, \"names\": [", n } { printf "%s\"%s\"", (NR > 1 ? ", " : ""), $2 } END { print "]}" }' \
  "$work/tiles" > "$new/Textures/Tiles/store.json"

# --- our own art --------------------------------------------------------------------------
node "$art/gen.js" "$work/svg" "$new" || fail "drawing the art failed"
drawn=$(wc -l < "$work/svg/render.list")
echo "assets: drawing $drawn pictures"
(cd "$work/svg" && awk '{ print $1 }' render.list | xargs -n1 dirname | sort -u | (cd "$new" && xargs mkdir -p))
xargs -P "$jobs" -L 1 sh -c 'rsvg-convert -w "$1" -h "$2" "'"$work/svg"'/$0.svg" -o "'"$new"'/$0.png" ||
  { echo "assets: render failed: $0" >&2; exit 255; }' < "$work/svg/render.list" || fail "rendering the art failed"
# The decorate maps stamp emoji icons into their scenes: extract the ones they use.
node "$art/decorate/gen.js" --icons > "$work/decorate-icons" || fail "listing the decorate icons failed"
icons_key=$( (cat "$work/decorate-icons"; echo "$emoji_sha256") | sha256sum | cut -c1-16)
icons=$cache/decorate-icons-$icons_key
if [ ! -f "$icons/.done" ]; then
  rm -rf "$icons.tmp"
  mkdir -p "$icons.tmp"
  sed 's#^#package/icons/modern/#; s#$#.svg#' "$work/decorate-icons" > "$work/decorate-members"
  tar -xzf "$tgz" -C "$icons.tmp" -T "$work/decorate-members" || fail "an icon the decorate maps use is not in $emoji_pkg"
  touch "$icons.tmp/.done"
  rm -rf "$icons"
  mv "$icons.tmp" "$icons"
fi
TESSLY_JOBS=$jobs node "$art/decorate/gen.js" "$new" "$icons/package/icons/modern" || fail "drawing the decorate maps failed"

# --- sounds -------------------------------------------------------------------------------
echo "assets: synthesizing sounds"
"$art/sounds.sh" "$new" "$work/sounds" || fail "sound synthesis failed"

# --- fonts --------------------------------------------------------------------------------
mkdir -p "$new/Fonts"
cp "$font_regular" "$new/Fonts/regular.ttf"
cp "$font_bold" "$new/Fonts/bold.ttf"
# Fallbacks for the scripts Quicksand lacks, cut down to the characters our texts use: Noto Sans
# (Cyrillic and the rest of Latin), and one Noto Sans CJK face per CJK language so each shows its
# own glyph forms.
echo "assets: subsetting the fallback fonts"
"$python" "$art/fontchars.py" "$loc_dir" all > "$work/chars-all.txt" || fail "reading the language tables failed"
subset() {  # SOURCE FACE-NUMBER CHARS OUT
  "$python" -m fontTools.subset "$1" --font-number="$2" --text-file="$3" --layout-features='*' \
    --output-file="$4" 2>"$work/subset.log" || { cat "$work/subset.log" >&2; fail "subsetting $1 failed"; }
}
subset "$noto_regular" 0 "$work/chars-all.txt" "$new/Fonts/noto-regular.ttf"
subset "$noto_bold" 0 "$work/chars-all.txt" "$new/Fonts/noto-bold.ttf"
face=0
for lang in ja ko zh; do  # the collection's faces: 0 JP, 1 KR, 2 SC
  "$python" "$art/fontchars.py" "$loc_dir" "$lang" > "$work/chars-$lang.txt" || fail "reading the $lang table failed"
  subset "$cjk_regular" "$face" "$work/chars-$lang.txt" "$new/Fonts/cjk-$lang-regular.otf"
  subset "$cjk_bold" "$face" "$work/chars-$lang.txt" "$new/Fonts/cjk-$lang-bold.otf"
  face=$((face + 1))
done

# every listed output must be there
while read -r name _; do [ -s "$new/$name.png" ] || fail "missing output $name.png"; done < "$work/svg/render.list"
for ((k = 0; k < count; k++)); do [ -s "$new/Textures/Tiles/tile_$k.png" ] || fail "missing tile_$k.png"; done

echo "$stamp" > "$new/.stamp"
rm -rf "$gen"
mv "$new" "$gen"
echo "assets: done in $(($(date +%s) - start)) s -> $gen"
