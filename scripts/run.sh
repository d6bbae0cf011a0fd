#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --target quelmar-cad-cam -j"$(nproc)"

# Qt 5 reaches the desktop through X11 (XWayland on a Wayland desktop).
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "quelmar-cad-cam: no display (DISPLAY is not set); start it from a desktop session." >&2
    exit 1
fi
exec build/quelmar-cad-cam "$@"
