#!/usr/bin/env bash
# fresh-install.sh <12|13> <package.deb> <closewindow>
# The package on a fresh Debian system of that release, with nothing of the
# build's: a root with Debian's minimal system (scripts/in-debian.sh
# --bare) gets the package with apt, and what its Depends bring, and no
# recommended package but Mesa's drivers, the GL a desktop without a vendor
# driver has. There the program is started on this machine's X display,
# must draw its first frame and show the drawings of its tool bar's icons,
# not their texts, and end with exit status 0 when the window system closes
# its window.
set -uo pipefail

release="$1"
deb="$(realpath "$2")"
closewindow="$3"
title="Quelmar Cad Cam"
checkout="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tests/support/testtimeout.sh
source "$checkout/tests/support/testtimeout.sh"

if [ -z "${DISPLAY:-}" ]; then
    echo "FAIL: needs an X display (scripts/test.sh runs this under xvfb-run)"
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The root shares /tmp with this machine: the package, the program's
# console and the line that says it started lie here.
scratch="$(mktemp -d)"
chmod 755 "$scratch"
root_pid=
program_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
    fi
    if [ -n "$root_pid" ]; then
        wait "$root_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

cp "$deb" "$scratch/"
# The shell inside says its process ID once the package is in, then becomes
# the program; its console goes to files, so the pipe carries that line
# alone, and ends when the root's command does.
# shellcheck disable=SC2016  # expanded by the shell inside the root
exec 3< <("$checkout/scripts/in-debian.sh" --bare "$release" \
    env DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" XDG_RUNTIME_DIR="$scratch" \
    DEBIAN_FRONTEND=noninteractive sh -c '
        scratch="$1"
        { apt-get update -q && apt-get install -y -q --no-install-recommends \
            "$scratch/$2" libgl1-mesa-dri; } >"$scratch/apt.log" 2>&1 || exit 1
        echo $$
        exec quelmar-cad-cam >"$scratch/stdout" 2>"$scratch/stderr"
    ' sh "$scratch" "$(basename "$deb")")
root_pid=$!

# Installing fetches the package's dependencies from the registry.
if ! read -r -t "$(test_timeout 900)" program_pid <&3 || ! [[ "$program_pid" =~ ^[0-9]+$ ]]; then
    program_pid=
    echo "FAIL: the package does not install on a fresh Debian $release:"
    cat "$scratch/apt.log"
    exit 1
fi

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "the package installs, draws and shows its icons on a fresh Debian $release"
    exit 0
}

window="$(timeout "$(test_timeout 60)" xdotool search --sync --all --onlyvisible --pid "$program_pid" \
    --name "^$title\$" 2>/dev/null | head -n 1)"
if [ -z "$window" ]; then
    fail "no visible window titled '$title' appeared"
    cat "$scratch/stderr"
    finish
fi

# The window as the screen shows it, as a plain PPM.
capture() {
    xwd -silent -id "$window" 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null
}
# Whether a capture holds every colour given as "red green blue".
holds() {
    ppmhist -noheader 2>/dev/null | awk -v wanted="$*" '
        BEGIN { n = split(wanted, c, " ") }
        { seen[$1 " " $2 " " $3] = 1 }
        END { for (i = 1; i <= n; i += 3) if (!((c[i] " " c[i + 1] " " c[i + 2]) in seen)) exit 1 }'
}

# The first frame is there once the viewport shows the green X axis of the
# origin marker, at the centre of the window at start-up.
eval "$(xdotool getwindowgeometry --shell "$window")"
framed=
for _ in $(seq $(($(test_timeout 10) * 10))); do
    if capture | pamcut -left $((WIDTH / 2 - 100)) -top $((HEIGHT / 2 - 100)) -width 200 \
        -height 200 2>/dev/null | holds 0 255 0; then
        framed=yes
        break
    fi
    sleep 0.1
done
[ -n "$framed" ] || fail "the window never showed the origin marker"

# The tool bar, above the viewport, shows the drawings of its two presets:
# the 3D view's light top face and the top view's orange one. Drawn from
# SVG, they need Qt's SVG icon engine, or the buttons show their texts.
if ! capture | pamcut -top 0 -height 60 2>/dev/null | holds 228 236 245 240 138 36; then
    capture >"$scratch/window.ppm"
    fail "the tool bar does not show its icons' drawings (texts instead?);" \
        "Qt's plugins loaded: $(awk '$6 ~ /\/plugins\// { print $6 }' \
            "/proc/$program_pid/maps" | sort -u | tr '\n' ' ')"
fi

if ! "$closewindow" "$title" "$program_pid" "$(test_timeout 20)"; then
    fail "closewindow could not close '$title'"
    finish
fi
wait "$root_pid"
status=$?
root_pid=
program_pid=
[ "$status" -eq 0 ] ||
    fail "exit status $status after closing the window"$'\n'"$(cat "$scratch/stderr")"
finish
