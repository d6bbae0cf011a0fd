#!/usr/bin/env bash
# Installs the Debian packages the project needs and are not there yet.
#   install-deps.sh run [5|6]   to build and start the program on Qt 5 (the
#                               default) or Qt 6
#   install-deps.sh test        to build, test, benchmark and package it, on
#                               both, as scripts/test.sh does
#   install-deps.sh lint        to check the formatting and the shell scripts
#   install-deps.sh root        to make and enter Debian roots, as
#                               scripts/in-debian.sh does
set -euo pipefail

purpose="${1:-run}"
qt="${2:-5}"
case "$purpose:$qt" in
run:5 | run:6 | test:* | lint:* | root:*) ;;
run:*)
    echo "install-deps.sh: Qt $qt? Give 5 or 6." >&2
    exit 2
    ;;
*)
    echo "install-deps.sh: run, test, lint or root?" >&2
    exit 2
    ;;
esac

# Whether this release's archive has a package of that name, rather than
# another package that provides it, or nothing at all. grep reads to the
# end: apt-cache, cut short, would fail the pipe.
in_archive() {
    apt-cache show --no-all-versions "$1" 2>/dev/null | grep '^Package:' >/dev/null
}

# What to install, by the names of the release this runs on: apt's package
# lists tell them apart.
choose_packages() {
    # The SVG module's development files: the build draws the window's icon.
    local qt5=(qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qtwayland5)
    local qt6=(qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-wayland)
    # Debian 12 keeps Qt 6's GL widget in a library of its own, whose
    # development files Debian 13 folded into qt6-base-dev.
    if in_archive libqt6opengl6-dev; then
        qt6+=(libqt6opengl6-dev)
    fi
    # Debian 13 ships Qt 6's SVG icon engine apart from the SVG library;
    # without it the tool bar shows texts instead of its icons.
    if in_archive qt6-svg-plugins; then
        qt6+=(qt6-svg-plugins)
    fi
    local toolkit
    case "$purpose:$qt" in
    run:5) toolkit=("${qt5[@]}") ;;
    run:6) toolkit=("${qt6[@]}") ;;
    *) toolkit=("${qt5[@]}" "${qt6[@]}") ;;
    esac
    packages=(build-essential cmake "${toolkit[@]}" libglu1-mesa-dev libgl1-mesa-dri)
    if [ "$purpose" = lint ]; then
        packages=(git clang-format shellcheck)
    fi
    if [ "$purpose" = root ]; then
        packages=(mmdebstrap)
    fi
    if [ "$purpose" = test ]; then
        # file: cpack runs it to find the executables for dpkg-shlibdeps.
        packages+=(xvfb xauth xdotool libx11-dev libxtst-dev libxdamage-dev librapidcheck-dev
                   desktop-file-utils appstream dpkg-dev file x11-apps netpbm libxml2-utils
                   lintian devscripts man-db)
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
        # display's screen and input devices.
        packages+=(dbus python3 python3-dbus python3-gi at-spi2-core python3-pyatspi
                   libglib2.0-bin x11-utils)
        # A CPU hog, for the suite run on busy cores (scripts/underload.sh).
        packages+=(stress-ng)
        # Debian roots of either release, for the suite on the other one and
        # for the package on a fresh system.
        packages+=(mmdebstrap)
    fi
}

find_missing() {
    choose_packages
    missing=()
    local package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
            grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
}

find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
# The fresh lists may know names that the old ones, or none, did not.
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
# A fresh desktop's own updates may hold dpkg's lock for minutes: wait for
# them rather than fail.
"${sudo[@]}" apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
