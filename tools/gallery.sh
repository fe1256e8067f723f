#!/bin/sh
# Regenerates docs/gallery/: runs the gallery scenarios in the window under Xvfb at 1280x720, the
# default quality, from fixed seeds and camera placements, so the same build gives the same pictures.
# Usage: tools/gallery.sh [build/release/tinyhavoc]
set -eu
cd "$(dirname "$0")/.."
game=${1:-build/release/tinyhavoc}
[ -x "$game" ] || { echo "gallery: no game at $game (build it first)" >&2; exit 2; }
# A scratch data folder: a player's saves and settings (quality, window size) stay out of the shots.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The whole set is made again, so a shot dropped from the scenarios does not linger.
mkdir -p docs/gallery
rm -f docs/gallery/*.png
for scn in tests/scenarios/window/gallery_*.scn; do
    echo "gallery: $scn"
    XDG_CONFIG_HOME="$data/config" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --data-dir "$data/$(basename "$scn" .scn)" --scenario "$scn" >"$data/log" 2>&1 ||
        { tail -5 "$data/log" >&2; exit 1; }
done
python3 tools/squeeze_png.py docs/gallery/*.png
