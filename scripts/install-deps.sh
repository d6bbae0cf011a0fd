#!/usr/bin/env bash
# Installs the Debian packages the project needs and are not there yet.
#   install-deps.sh run    to build and start the program
#   install-deps.sh test   to build, test, benchmark and package it
#   install-deps.sh lint   to check the formatting and the shell scripts
set -euo pipefail

purpose="${1:-run}"

packages=(build-essential cmake qtbase5-dev qtbase5-dev-tools libqt5svg5 libglu1-mesa-dev
          libgl1-mesa-dri qtwayland5)
if [ "$purpose" = lint ]; then
    packages=(git clang-format shellcheck)
fi
if [ "$purpose" = test ]; then
    # file: cpack runs it to find the executables for dpkg-shlibdeps.
    packages+=(libqt5svg5-dev xvfb xauth xdotool libx11-dev libxtst-dev libxdamage-dev
               librapidcheck-dev desktop-file-utils appstream dpkg-dev file x11-apps x11-utils netpbm
               libxml2-utils lintian devscripts man-db)
    # Headless Wayland compositors, the virtual pointer client's build, and
    # the Vulkan driver that Mesa's zink runs on.
    packages+=(weston sway grim libwayland-dev libwayland-bin pkgconf mesa-vulkan-drivers)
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
