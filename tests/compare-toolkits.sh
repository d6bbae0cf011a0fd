#!/usr/bin/env bash
# compare-toolkits.sh <program> <the program built on the other toolkit> <closewindow>
# The Qt 5 and the Qt 6 build of the program, side by side. On an X display
# of its own at 96 dpi, at display scales 1, 1.5 and 2, each is started, its
# first frame captured, clicked at the origin, on the middle square's right
# edge and on empty space, zoomed out by one wheel step, captured again and
# closed from the window system. Both must show the same window pixel for
# pixel, write the same standard output and standard error, and end with
# the same exit status, 0.
set -uo pipefail

programs=("$1" "$2")
closewindow="$3"
title="Quelmar Cad Cam"
# shellcheck source=tests/support/testtimeout.sh
source "$(dirname "$0")/support/testtimeout.sh"

scratch="$(mktemp -d)"
server_pid=
program_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
    fi
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# At 96 dpi both toolkits size text alike; they differ only where a screen
# reports another resolution and the desktop sets no Xft.dpi. The screen
# holds the whole window at scale 2. No reset between one program and the
# next, which would refuse connections meanwhile.
mkfifo "$scratch/ready"
Xvfb -displayfd 3 -nolisten tcp -noreset -dpi 96 -screen 0 3200x2000x24 3>"$scratch/ready" \
    >"$scratch/server.log" 2>&1 &
server_pid=$!
read -r number <"$scratch/ready"
if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$scratch/server.log"
    exit 1
fi
export DISPLAY=":$number"
export LIBGL_ALWAYS_SOFTWARE=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

capture() {
    xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pamdepth 255 >"$2"
}

# Waits, for up to 30 seconds (scaled), until the command succeeds; false if the
# program ends first.
wait_until() {
    for _ in $(seq $(($(test_timeout 30) * 10))); do
        "$@" && return 0
        kill -0 "$program_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

lines_at_least() {
    [ "$(wc -l <"$1")" -ge "$2" ]
}

# The first frame is there once the green X axis of the origin marker is.
shows_origin() {
    capture "$1" "$2" && ppmhist -noheader "$2" 2>/dev/null |
        awk '$1 == 0 && $2 == 255 && $3 == 0 { found = 1 } END { exit !found }'
}

differs_from() {
    capture "$1" "$2" && ! cmp -s "$2" "$3"
}

# Window positions of CAD points of the top view, one line each. The
# viewport is the black area inside the window's margins of 11 pixels
# times the scale, and in the reset view it shows 1000 units across,
# centred on the origin; its lower left corner shows nothing but black.
cad_to_window() {
    python3 - "$@" <<'EOF'
import sys

with open(sys.argv[1], "rb") as image:
    magic, size, _, pixels = image.read().split(b"\n", 3)
width, height = map(int, size.split())
inset = int(11 * float(sys.argv[2])) + 2
def black(x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3] == bytes(3)
columns = [x for x in range(width) if black(x, height - inset)]
rows = [y for y in range(height) if black(min(columns), y)]
per_unit = (max(columns) - min(columns) + 1) / 1000
origin = ((min(columns) + max(columns) + 1) / 2, (min(rows) + max(rows) + 1) / 2)
for x, y in zip(sys.argv[3::2], sys.argv[4::2]):
    print(int(origin[0] + float(x) * per_unit), int(origin[1] - float(y) * per_unit))
EOF
}

# run <program> <scale> <output prefix>
run() {
    local program="$1" scale="$2" out="$3"
    : >"$out.stdout"
    QT_SCALE_FACTOR="$scale" "$program" >"$out.stdout" 2>"$out.stderr" &
    program_pid=$!
    local window
    window="$(timeout "$(test_timeout 30)" xdotool search --sync --onlyvisible --pid "$program_pid" \
        --name "^$title\$" 2>/dev/null | head -n 1)"
    if [ -z "$window" ]; then
        fail "$program at scale $scale: no window"
        return
    fi
    if ! wait_until shows_origin "$window" "$out.start.ppm"; then
        fail "$program at scale $scale: no first frame"
        return
    fi
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local clicks=0 x y
    while read -r x y; do
        xdotool mousemove --sync $((X + x)) $((Y + y)) click 1
        clicks=$((clicks + 1))
        wait_until lines_at_least "$out.stdout" "$clicks" ||
            fail "$program at scale $scale: no count line for click $clicks"
    done < <(cad_to_window "$out.start.ppm" "$scale" 0 0 100 50 -100 -100)
    xdotool click 5
    wait_until grep -q zoom_cad "$out.stderr" ||
        fail "$program at scale $scale: the wheel did not zoom"
    wait_until differs_from "$window" "$out.zoomed.ppm" "$out.start.ppm" ||
        fail "$program at scale $scale: no frame after the zoom"
    "$closewindow" "$title" "$program_pid" "$(test_timeout 20)" || fail "$program at scale $scale: cannot close"
    wait "$program_pid"
    echo "$?" >"$out.status"
    program_pid=
}

for scale in 1 1.5 2; do
    run "${programs[0]}" "$scale" "$scratch/first"
    run "${programs[1]}" "$scale" "$scratch/second"
    for what in start.ppm zoomed.ppm stdout stderr status; do
        if ! cmp -s "$scratch/first.$what" "$scratch/second.$what"; then
            fail "at scale $scale the two builds' $what differ"
            case "$what" in
            *.ppm) ;;
            *) diff "$scratch/first.$what" "$scratch/second.$what" ;;
            esac
        fi
    done
    [ "$(cat "$scratch/first.status")" = 0 ] ||
        fail "at scale $scale the exit status is $(cat "$scratch/first.status")"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "both builds show, print and end the same at every scale"
