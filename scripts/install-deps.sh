#!/usr/bin/env bash
# Installs the Debian packages the project needs and are not there yet.
#   install-deps.sh run [5|6]   to build and start the program on Qt 5 (the
#                               default) or Qt 6
#   install-deps.sh test        to build, test, benchmark and package it, on
#                               both, as scripts/test.sh does
#   install-deps.sh lint        to check the formatting and the shell scripts
set -euo pipefail

purpose="${1:-run}"
qt="${2:-5}"

# The SVG module's development files: the build draws the window's icon.
qt5=(qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtwayland5)
# Qt 6 keeps the GL widget in a library of its own.
qt6=(qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-wayland)
case "$purpose:$qt" in
    run:5) toolkit=("${qt5[@]}") ;;
    run:6) toolkit=("${qt6[@]}") ;;
    run:*)
        echo "install-deps.sh: Qt $qt? Give 5 or 6." >&2
        exit 2
        ;;
    *) toolkit=("${qt5[@]}" "${qt6[@]}") ;;
esac
packages=(build-essential cmake "${toolkit[@]}" libglu1-mesa-dev libgl1-mesa-dri)
if [ "$purpose" = lint ]; then
    packages=(git clang-format shellcheck)
fi
if [ "$purpose" = test ]; then
    # file: cpack runs it to find the executables for dpkg-shlibdeps.
    packages+=(xvfb xauth xdotool libx11-dev libxtst-dev libxdamage-dev
               librapidcheck-dev desktop-file-utils appstream dpkg-dev file x11-apps netpbm
               libxml2-utils lintian devscripts man-db)
    # The benchmark script's medians and ranges.
    packages+=(datamash)
    # A window manager and its remote control, for a window resized as desktops do.
    packages+=(openbox wmctrl)
    # Headless Wayland compositors, sway's X server for X clients, the
    # virtual pointer client's build, and the Vulkan driver that Mesa's zink
    # runs on.
    packages+=(weston sway xwayland grim libwayland-dev libwayland-bin pkgconf
               mesa-vulkan-drivers)
    # A session bus of the tests' own, with a global menu's registrar and
    # the accessibility bus on it, reached from the system's python3; gdbus
    # waits for a name on the bus; xprop reads window properties, xdpyinfo a
    # display's screen.
    packages+=(dbus python3 python3-dbus python3-gi at-spi2-core python3-pyatspi libglib2.0-bin
        x11-utils)
    # A CPU hog, for the suite run on busy cores (scripts/underload.sh).
    packages+=(stress-ng)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
