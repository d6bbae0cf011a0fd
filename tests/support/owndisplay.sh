#!/usr/bin/env bash
# owndisplay.sh [--screen <width>x<height>x<depth>] <command> [<argument>...]
# Runs the command on an X display of its own, with the screen of the display
# it was given. For tests that read the screen or move the real pointer:
# on a shared display, under ctest -j, they would see or click the windows
# of the tests running beside them. Where Qt does not run on X11 the command
# runs as it is, on the session it was given.
# With --screen, on a new display with that screen, whatever the session:
# scripts/test.sh runs its legs so, side by side.
set -uo pipefail

screen=
if [ "${1:-}" = --screen ]; then
    screen="$2"
    shift 2
else
    case "${QT_QPA_PLATFORM:-}" in
    "" | xcb*) ;;
    *) exec "$@" ;;
    esac
    if [ -z "${DISPLAY:-}" ]; then
        exec "$@"
    fi
    read -r size depth < <(xdpyinfo | awk '
        /^  dimensions:/ { size = $2 }
        /^  depth of root window:/ { depth = $5 }
        END { print size, depth }')
    if [ -z "$size" ] || [ -z "$depth" ]; then
        echo "owndisplay.sh: cannot read the screen of display $DISPLAY" >&2
        exit 1
    fi
    screen="${size}x${depth}"
fi

scratch="$(mktemp -d)"
server_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The server picks a free display number itself and writes it once it takes
# connections, so that servers started side by side never collide. No reset
# when the last client leaves, which would refuse the next one meanwhile.
mkfifo "$scratch/ready"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" 3>"$scratch/ready" \
    >"$scratch/server.log" 2>&1 &
server_pid=$!
read -r number <"$scratch/ready"
if [ -z "$number" ]; then
    echo "owndisplay.sh: Xvfb did not start" >&2
    cat "$scratch/server.log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
