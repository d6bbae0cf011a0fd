#!/usr/bin/env bash
# tst_install.sh <build dir> <project version>
# Installs the build into a temporary root under two prefixes and checks the
# installed tree: the exact file list, the desktop entry and the AppStream
# metainfo with the desktop tools' own validators, that the entry, the icon,
# the metainfo and the executable name one another consistently, that man
# finds and renders the manual page, and that the changelog and the metainfo
# carry the version being built.
set -uo pipefail

build_dir="$1"
version="$2"
app_id=org.quelmar.CadCam

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Runs a validator that must print nothing but its success line.
validate_clean() {
    local what="$1"
    shift
    local output
    if ! output="$("$@" 2>&1)"; then
        fail "$what: $*"$'\n'"$output"
        return
    fi
    if grep -qE '^(E|W|I):|error|warning' <<<"$output"; then
        fail "$what reports problems: $*"$'\n'"$output"
    fi
}

check_prefix() {
    local prefix="$1"
    local root="$scratch/root${prefix//\//_}"
    local tree="$root$prefix"

    if ! DESTDIR="$root" cmake --install "$build_dir" --prefix "$prefix" \
        >"$scratch/install.log" 2>&1; then
        fail "cmake --install --prefix $prefix"$'\n'"$(cat "$scratch/install.log")"
        return
    fi

    # Every installed file lies under the prefix, and nothing else is installed.
    local expected actual
    expected="$(printf '%s\n' \
        "$prefix/bin/quelmar-cad-cam" \
        "$prefix/share/applications/$app_id.desktop" \
        "$prefix/share/doc/quelmar-cad-cam/changelog.gz" \
        "$prefix/share/doc/quelmar-cad-cam/copyright" \
        "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
        "$prefix/share/man/man1/quelmar-cad-cam.1.gz" \
        "$prefix/share/metainfo/$app_id.metainfo.xml" | sort)"
    actual="$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort)"
    if [ "$expected" != "$actual" ]; then
        fail "installed files under $prefix differ:"$'\n'"$(diff <(echo "$expected") \
            <(echo "$actual"))"
        return
    fi

    [ -x "$tree/bin/quelmar-cad-cam" ] || fail "$prefix/bin/quelmar-cad-cam is not executable"
    if readelf -d "$tree/bin/quelmar-cad-cam" | grep -qE 'R(UN)?PATH'; then
        fail "the installed executable still carries a library search path"
    fi

    local desktop="$tree/share/applications/$app_id.desktop"
    local metainfo="$tree/share/metainfo/$app_id.metainfo.xml"
    local icon="$tree/share/icons/hicolor/scalable/apps/$app_id.svg"

    validate_clean "desktop entry" desktop-file-validate "$desktop"
    validate_clean "metainfo" appstreamcli validate --no-net "$metainfo"
    validate_clean "installed tree" appstreamcli validate-tree --no-net "$tree"

    local key
    for key in "Name=Quelmar Cad Cam" "Exec=quelmar-cad-cam" "Icon=$app_id" "Type=Application"; do
        grep -qxF "$key" "$desktop" || fail "desktop entry lacks '$key'"
    done
    local exec_name icon_name
    exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
    [ -x "$tree/bin/$exec_name" ] ||
        fail "desktop entry starts '$exec_name', which is not installed"
    icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
    [ -f "$tree/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
        fail "desktop entry names icon '$icon_name', which is not installed"
    grep -q '^Categories=.*Graphics;' "$desktop" || fail "desktop entry is not in Graphics"

    grep -qF "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $app_id.desktop"
    grep -qF "<binary>$exec_name</binary>" "$metainfo" ||
        fail "metainfo does not provide the binary $exec_name"
    grep -qF '<content_rating type="oars-1.1"' "$metainfo" || fail "metainfo has no OARS rating"
    grep -qF '<project_license>MIT</project_license>' "$metainfo" ||
        fail "metainfo licence differs from the project's"
    # The newest release comes first; it must be the version being built.
    local release
    release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)"
    [ "$release" = "$version" ] ||
        fail "metainfo's newest release is '$release', the build is $version"

    xmllint --noout "$icon" "$metainfo" ||
        fail "application icon or metainfo is not well-formed XML"
    grep -q 'viewBox="0 0 64 64"' "$icon" ||
        fail "application icon is not drawn on a 64 x 64 view box"
    cmp -s "$tree/share/doc/quelmar-cad-cam/copyright" "$(dirname "$0")/../LICENSE" ||
        fail "installed copyright differs from LICENSE"

    check_manual_page "$tree"
    check_changelog "$tree/share/doc/quelmar-cad-cam/changelog.gz"
}

# man looks the page up under the prefix by the program's name and formats it
# without a single warning from groff or man.
check_manual_page() {
    local tree="$1"
    local page rendered warnings
    page="$(MANPATH="$tree/share/man" man -w quelmar-cad-cam 2>&1)"
    if [ "$page" != "$tree/share/man/man1/quelmar-cad-cam.1.gz" ]; then
        fail "man does not find quelmar-cad-cam(1) under the prefix: $page"
        return
    fi
    rendered="$(MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.log")"
    warnings="$(cat "$scratch/man.log")"
    [ -z "$warnings" ] || fail "the manual page renders with warnings:"$'\n'"$warnings"
    local section
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS OUTPUT ENVIRONMENT "EXIT STATUS" \
        FILES; do
        grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
    done
    grep -q "^ *quelmar-cad-cam - " <<<"$rendered" ||
        fail "the manual page's NAME does not name quelmar-cad-cam"
    grep -qF "Quelmar Cad Cam $version" <<<"$rendered" ||
        fail "the manual page's footer does not give version $version"
}

# The changelog parses as Debian's and its newest entry is the version built.
check_changelog() {
    local changelog="$1"
    local fields
    if ! fields="$(zcat "$changelog" | dpkg-parsechangelog -l - 2>&1)"; then
        fail "the changelog does not parse:"$'\n'"$fields"
        return
    fi
    grep -qxF "Source: quelmar-cad-cam" <<<"$fields" ||
        fail "the changelog is not quelmar-cad-cam's:"$'\n'"$fields"
    grep -qxF "Version: $version" <<<"$fields" ||
        fail "the changelog's newest entry is not $version:"$'\n'"$fields"
}

check_prefix /usr
check_prefix /opt/quelmar

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installed tree is complete and valid"
