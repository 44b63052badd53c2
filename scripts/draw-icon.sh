#!/usr/bin/env bash
# Draws the program's icon from packaging/icon/quillon6.svg: a PNG at each size of the icon
# theme and, for Windows, an .ico of the small sizes and the largest; they are kept beside the
# SVG, so no build needs the drawing tools. Run it after changing the SVG.
#   draw-icon.sh           draw them
#   draw-icon.sh --check   fail when a kept file differs from what the SVG draws now
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
icon="$top/packaging/icon"
sizes=(16 24 32 48 64 128 256)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" -o "$work/quillon6-$size.png" "$icon/quillon6.svg"
done
# Windows takes the small sizes as bitmaps and the largest as PNG.
icotool -c -o "$work/quillon6.ico" "$work"/quillon6-{16,24,32,48}.png --raw="$work/quillon6-256.png"

if [[ "${1:-}" != --check ]]; then
    cp "$work"/quillon6-*.png "$work/quillon6.ico" "$icon/"
    exit 0
fi
# Pixels, not bytes: another build of the PNG writer may pack the same picture otherwise.
same_pixels() {
    [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" == 0 ]]
}
differ=()
for size in "${sizes[@]}"; do
    same_pixels "$icon/quillon6-$size.png" "$work/quillon6-$size.png" ||
        differ+=("quillon6-$size.png")
done
# The .ico's pictures, each against the one drawn now.
mkdir "$work/kept" "$work/drawn"
icotool -x -o "$work/kept" "$icon/quillon6.ico"
icotool -x -o "$work/drawn" "$work/quillon6.ico"
kept=("$work"/kept/*.png)
drawn=("$work"/drawn/*.png)
if [[ "${kept[*]##*/}" != "${drawn[*]##*/}" ]]; then
    differ+=("quillon6.ico (other pictures)")
else
    for picture in "${drawn[@]}"; do
        same_pixels "$work/kept/${picture##*/}" "$picture" ||
            differ+=("quillon6.ico (${picture##*/})")
    done
fi
if [[ ${#differ[@]} -gt 0 ]]; then
    echo "Not as packaging/icon/quillon6.svg draws them: ${differ[*]}; run scripts/draw-icon.sh" >&2
    exit 1
fi
echo "icon: 1 passed, 0 failed"
