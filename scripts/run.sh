#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --target quelmar-cad-cam -j"$(nproc)"

# Qt chooses the platform: X11 where DISPLAY is set, Wayland in a Wayland
# session (XDG_SESSION_TYPE=wayland); QT_QPA_PLATFORM overrides its choice.
# A Wayland display and nothing else: Qt 5 would try X11 alone and give up.
# With no display at all nothing is asked for, so the program's one line
# names no platform the user did not ask for; it exits with status 1.
if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] &&
    [ "${XDG_SESSION_TYPE:-}" != wayland ]; then
    export QT_QPA_PLATFORM=wayland
fi
exec build/quelmar-cad-cam "$@"
