#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#   run.sh [--qt 5|6] [program argument...]
#     --qt   the toolkit to build with: 5 (the default, in build) or 6 (in
#            build-qt6), which on Debian 13 draws sharp at a Wayland
#            desktop's fractional scale
set -euo pipefail
cd "$(dirname "$0")/.."

qt=5
if [ "${1:-}" = --qt ]; then
    qt="${2:-}"
    shift $(($# > 1 ? 2 : 1))
fi
case "$qt" in
5) build_dir=build ;;
6) build_dir=build-qt6 ;;
*)
    echo "run.sh: which Qt? Give --qt 5 or --qt 6." >&2
    exit 2
    ;;
esac

scripts/install-deps.sh run "$qt"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DQUELMAR_QT_VERSION="$qt"
cmake --build "$build_dir" --target quelmar-cad-cam -j"$(nproc)"

# Qt chooses the platform: X11 where DISPLAY is set, Wayland in a Wayland
# session (XDG_SESSION_TYPE=wayland); QT_QPA_PLATFORM overrides its choice.
# A Wayland display and nothing else: Qt 5 would try X11 alone and give up.
# With no display at all nothing is asked for, so the program's one line
# names no platform the user did not ask for; it exits with status 1.
if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] &&
    [ "${XDG_SESSION_TYPE:-}" != wayland ]; then
    export QT_QPA_PLATFORM=wayland
fi
exec "$build_dir/quelmar-cad-cam" "$@"
