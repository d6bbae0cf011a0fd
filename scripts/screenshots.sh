#!/usr/bin/env bash
# Builds the program and takes the README's screenshots on a virtual X
# display: docs/top-view.png at start-up, docs/3d-view.png after a click on
# the tool bar's 3D view button.
#   screenshots.sh [build dir]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

title="Quelmar Cad Cam"

if [ "${1:-}" != --on-display ]; then
    build_dir="${1:-build}"
    scripts/install-deps.sh test
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build_dir" --target quelmar-cad-cam -j"$(nproc)"
    exec xvfb-run -a -s "-screen 0 1920x1200x24" \
        "$PWD/scripts/screenshots.sh" --on-display "$build_dir"
fi
build_dir="$2"

# Writes the window's part of the screen as a PNG.
capture() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 |
        pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" | pnmtopng >"$1"
    echo "wrote $1"
}

# True once the viewport has drawn the green X axis of the origin marker.
shows_scene() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 |
        pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" | ppmhist -noheader |
        awk '$1 == 0 && $2 == 255 && $3 == 0 { found = 1 } END { exit !found }'
}

LIBGL_ALWAYS_SOFTWARE=1 "$build_dir/quelmar-cad-cam" >/dev/null 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

window="$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$program" \
    --name "^$title\$" | head -n 1)"
if [ -z "$window" ]; then
    echo "screenshots.sh: the window did not appear" >&2
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"

# Keep the pointer off the window so no hover highlight or tool tip shows.
xdotool mousemove 1919 1199
for _ in $(seq 100); do
    shows_scene && break
    sleep 0.1
done
if ! shows_scene; then
    echo "screenshots.sh: the viewport drew nothing" >&2
    exit 1
fi
capture docs/top-view.png

# The empty menu bar keeps its 20 pixels, so the tool bar starts below it;
# the 3D view button is its first, after the handle.
xdotool mousemove $((X + 29)) $((Y + 39)) click 1 mousemove 1919 1199
sleep 1
capture docs/3d-view.png
if cmp -s docs/top-view.png docs/3d-view.png; then
    echo "screenshots.sh: the 3D view button did not change the view" >&2
    exit 1
fi
