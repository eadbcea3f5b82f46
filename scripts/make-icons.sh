#!/bin/sh
# Renders the program's icon data/quendra.svg to the PNG sizes that desktops
# look up in the hicolor icon theme (data/icons/NxN/apps/quendra.png); the program
# uses the same pictures as its window icon. Run again after changing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin). Usage: make-icons.sh
set -eu

data="$(dirname "$0")/../data"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$data/icons/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --output "$data/icons/${size}x${size}/apps/quendra.png" "$data/quendra.svg"
    echo "wrote $data/icons/${size}x${size}/apps/quendra.png"
done
