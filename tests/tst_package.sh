#!/usr/bin/env bash
# tst_package.sh <build dir> <closewindow> <Qt major version>
# Builds the Debian package, checks its control fields and contents, has
# lintian, hardening-check and apt's resolver judge it, then starts the
# unpacked program on the X display, waits for its first frame and closes it
# through the window system: it must end with exit status 0.
set -uo pipefail

build_dir="$1"
closewindow="$2"
qt="$3"
title="Quelmar Cad Cam"
# shellcheck source=tests/support/testtimeout.sh
source "$(dirname "$0")/support/testtimeout.sh"

case "${QT_QPA_PLATFORM:-}" in
"" | xcb*) ;;
*)
    echo "skipped: needs X11 tools, and Qt runs on $QT_QPA_PLATFORM here"
    exit 77
    ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "skipped: needs X11 tools, and this is a Wayland session without X11"
    exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "FAIL: needs an X display (scripts/test.sh runs the suite under xvfb-run)"
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "package builds, installs its files and runs"
    exit 0
}

scratch="$(mktemp -d)"
program_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Its own output directory keeps the build directory's packages untouched.
if ! cpack -G DEB -B "$scratch/out" --config "$build_dir/CPackConfig.cmake" \
    >"$scratch/cpack.log" 2>&1; then
    echo "FAIL: cpack -G DEB"
    cat "$scratch/cpack.log"
    exit 1
fi
packages=("$scratch"/out/quelmar-cad-cam_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
    echo "FAIL: expected one quelmar-cad-cam_*.deb, found: $(ls "$scratch/out")"
    exit 1
fi
deb="${packages[0]}"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = quelmar-cad-cam ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture is '$(field Architecture)'"
# Each toolkit has its own names for its packages, and the package must not
# mix the two.
case "$qt" in
5)
    wayland=qtwayland5
    other='libqt6|qt6-'
    ;;
6)
    wayland=qt6-wayland
    other='libqt5|qtwayland5'
    ;;
*)
    echo "FAIL: Qt major version '$qt'?"
    exit 1
    ;;
esac
depends="$(field Depends)"
recommends="$(field Recommends)"
if grep -qE "(^|, )($other)" <<<"$depends, $recommends"; then
    fail "the Qt $qt package names the other toolkit: $depends; $recommends"
fi
for package in libgl1-mesa-dri "$wayland"; do
    grep -qE "(^|, )$package( |,|$)" <<<"$recommends" ||
        fail "Recommends lacks $package: $recommends"
done

# Reproducible: every file is dated with the build's one source date (the
# commit's time in a checkout), not with the time cpack ran.
source_date="$(date -u -d "@$(cat "$build_dir/source-date-epoch")" '+%Y-%m-%d %H:%M')"
stamps="$(TZ=UTC dpkg-deb -c "$deb" | awk '{print $4, $5}' | sort -u)"
[ "$stamps" = "$source_date" ] ||
    fail "the package's files are dated"$'\n'"$stamps"$'\n'"instead of the source date $source_date"

contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for path in ./usr/bin/quelmar-cad-cam ./usr/share/applications/org.quelmar.CadCam.desktop \
    ./usr/share/icons/hicolor/scalable/apps/org.quelmar.CadCam.svg \
    ./usr/share/metainfo/org.quelmar.CadCam.metainfo.xml \
    ./usr/share/doc/quelmar-cad-cam/copyright ./usr/share/doc/quelmar-cad-cam/changelog.gz \
    ./usr/share/man/man1/quelmar-cad-cam.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
if grep -v '^\./usr/' <<<"$contents" | grep -qvx '\./'; then
    fail "package installs outside /usr:"$'\n'"$(grep -v '^\./usr/' <<<"$contents")"
fi

# Errors and warnings fail; information tags are matters of style.
lintian_output="$(lintian --fail-on error,warning "$deb" 2>&1)"
lintian_status=$?
lintian_tags="$(grep -E '^[EW]: ' <<<"$lintian_output")"
if [ "$lintian_status" -ne 0 ] || [ -n "$lintian_tags" ]; then
    fail "lintian (exit status $lintian_status):"$'\n'"$lintian_output"
fi

root="$scratch/root"
if ! dpkg-deb -x "$deb" "$root"; then
    fail "dpkg-deb -x"
    finish
fi

# Debian's default hardening, as this release's checker judges it. Control
# flow protection takes a C library built for it, which Debian's is not, and
# branch protection is arm64's: Debian 13's checker, which knows the latter,
# finds neither in Debian's own programs on amd64. Stack clash protection
# shows only in functions with large stack frames, which the program has
# none of: "unknown" is the checker's word for it there, as for Debian's own.
ignored=(--nocfprotection)
# Its help, which ends with a failing status, names the checks it knows.
if grep -q -- --nobranchprotection <<<"$(hardening-check --help 2>&1)"; then
    ignored+=(--nobranchprotection)
fi
hardening="$(hardening-check "${ignored[@]}" "$root/usr/bin/quelmar-cad-cam" 2>&1)" ||
    fail "hardening-check:"$'\n'"$hardening"
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -qE "^ $feature: yes" <<<"$hardening" ||
        fail "hardening-check does not say yes for $feature:"$'\n'"$hardening"
done

# Every dependency resolves from the configured archives, as on a machine
# with nothing installed yet (an empty dpkg status). Without package lists
# apt knows no archive at all, and there is nothing to resolve against.
if apt-cache policy libc6 | sed -n 's/^ *Candidate: //p' | grep -qvx '(none)'; then
    if ! resolve="$(apt-get install -s -o Dir::State::status=/dev/null "$deb" 2>&1)"; then
        fail "apt-get install -s cannot resolve the package:"$'\n'"$resolve"
    elif ! grep -q '^Inst quelmar-cad-cam ' <<<"$resolve"; then
        fail "apt-get install -s would not install the package:"$'\n'"$resolve"
    fi
else
    echo "note: apt has no package lists (run apt-get update); dependencies not resolved"
fi

"$root/usr/bin/quelmar-cad-cam" >"$scratch/stdout" 2>"$scratch/stderr" &
program_pid=$!

window="$(timeout "$(test_timeout 30)" xdotool search --sync --all --onlyvisible --pid "$program_pid" \
    --name "^$title\$" 2>/dev/null | head -n 1)"
if [ -z "$window" ]; then
    fail "no visible window titled '$title' appeared"
    cat "$scratch/stderr"
    finish
fi

# The first frame is there once the viewport shows the green X axis of the
# origin marker, which sits at the centre of the window at start-up.
eval "$(xdotool getwindowgeometry --shell "$window")"
framed=
for _ in $(seq $(($(test_timeout 10) * 10))); do
    if xwd -silent -id "$window" 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null |
        pamcut -left $((WIDTH / 2 - 100)) -top $((HEIGHT / 2 - 100)) -width 200 -height 200 \
            2>/dev/null | ppmhist -noheader 2>/dev/null |
        awk '$1 == 0 && $2 == 255 && $3 == 0 { found = 1 } END { exit !found }'; then
        framed=yes
        break
    fi
    sleep 0.1
done
[ -n "$framed" ] || fail "the window never showed the origin marker"

# The package depends on the package that ships each Qt library the
# executable links, and the SVG icon engine, a plugin that no linker sees,
# as the running program has them mapped. Their names differ by release
# (Debian 13's 64-bit-time libraries, its own package for Qt 6's icon
# engine): dpkg, which installed them, says which.
owner() {
    local file="$1" alternative
    # Merged /usr: dpkg may know the file by its other path.
    case "$file" in
    /usr/*) alternative="${file#/usr}" ;;
    *) alternative="/usr$file" ;;
    esac
    { dpkg-query --search "$file" || dpkg-query --search "$alternative"; } 2>/dev/null |
        sed -n '1s/[:,].*//p'
}
mapped="$(awk '$6 ~ /^\// { print $6 }' "/proc/$program_pid/maps" | sort -u)"
needed="$(readelf -d "$root/usr/bin/quelmar-cad-cam" | sed -n 's/.*(NEEDED).*\[\(libQt[^]]*\)\]/\1/p')"
[ -n "$needed" ] || fail "the executable links no Qt library"
icon_engine="$(grep -E '/iconengines/libqsvgicon\.so$' <<<"$mapped")"
[ -n "$icon_engine" ] || fail "the program has not loaded Qt's SVG icon engine"
for file in $icon_engine $(for soname in $needed; do grep -F "/$soname" <<<"$mapped"; done); do
    package="$(owner "$file")"
    if [ -z "$package" ]; then
        fail "no installed package ships $file"
    elif ! grep -qE "(^|, )$package( |,|$)" <<<"$depends"; then
        fail "Depends lacks $package, which ships $file: $depends"
    fi
done

if ! "$closewindow" "$title" "$program_pid" "$(test_timeout 20)"; then
    fail "closewindow could not close '$title'"
    finish
fi
for _ in $(seq $(($(test_timeout 30) * 10))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program did not end after WM_DELETE_WINDOW"
    finish
fi
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] ||
    fail "exit status $status after closing the window"$'\n'"$(cat "$scratch/stderr")"
[ ! -s "$scratch/stdout" ] || fail "output without a pick: $(cat "$scratch/stdout")"

finish
