#!/bin/sh
# Draws the progress clip inprogress.gif: twelve dots on a ring, a dark dot
# running round with a fading tail, on a transparent background. 49 x 49
# pixels fits the 735-twip square of anmInProgress; twelve frames of 80 ms
# make one turn a second, and the clip loops for ever.
# Needs ImageMagick's convert. Usage: make-progress-clip.sh [output.gif]
set -eu

output=${1:-"$(dirname "$0")/../data/inprogress.gif"}
size=49
dots=12
ring=17      # radius of the ring the dots sit on
dot=3.6      # radius of one dot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Shade of a dot by how far it trails the leading one: dark blue to pale grey.
shade() {
    awk -v t="$1" -v n="$dots" 'BEGIN {
        f = t / (n - 1); if (f > 1) f = 1
        printf "#%02x%02x%02x", 31 + f * (214 - 31), 78 + f * (220 - 78), 156 + f * (232 - 156)
    }'
}

frame=0
while [ "$frame" -lt "$dots" ]; do
    draw=""
    i=0
    while [ "$i" -lt "$dots" ]; do
        trail=$(( (frame - i + dots) % dots ))
        geometry=$(awk -v i="$i" -v n="$dots" -v c="$size" -v r="$ring" -v d="$dot" 'BEGIN {
            a = 2 * 3.14159265358979 * i / n - 3.14159265358979 / 2
            x = (c - 1) / 2 + r * cos(a); y = (c - 1) / 2 + r * sin(a)
            printf "%.2f,%.2f %.2f,%.2f", x, y, x + d, y
        }')
        draw="$draw fill $(shade "$trail") circle $geometry"
        i=$((i + 1))
    done
    convert -size "${size}x${size}" xc:none -draw "$draw" "$work/frame$(printf %02d "$frame").png"
    frame=$((frame + 1))
done

convert -delay 8 -loop 0 -dispose Background "$work"/frame*.png "$output"
echo "wrote $output"
