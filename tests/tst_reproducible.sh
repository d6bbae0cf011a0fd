#!/usr/bin/env bash
# tst_reproducible.sh <source dir> <build dir> <release date YYYY-MM-DD> <Qt major version>
# Builds the Debian package once more from a fresh copy of the sources, on the
# given Qt, as another checkout would give it, and compares it with the
# package of the build that runs this test: in a folder of another name and
# depth, with other file modification times, outside the source tree if that
# build lies inside it and inside if not, and later. The copy is configured
# with that build's type (RelWithDebInfo in CI, whose debug information
# reaches the build ID of the stripped executable), compiler, flags and
# precompiled headers. The two packages must be bit for bit identical, carry
# the build's source date as their only time stamp and hold no path of either
# build. The copy is no git checkout: with no SOURCE_DATE_EPOCH set its
# source date must be the release date; it is then built on the first
# build's source date (the commit's time in a checkout), given to the
# configuration alone: the compiler would take SOURCE_DATE_EPOCH for
# __DATE__ and __TIME__ too.
set -uo pipefail

source_dir="$1"
build_dir="$2"
release_date="$3"
qt="$4"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The package of the build that runs this test, in a folder of its own so
# that the build's own package folder stays untouched.
if ! cpack -G DEB -B "$scratch/first" --config "$build_dir/CPackConfig.cmake" \
    >"$scratch/cpack.log" 2>&1; then
    echo "FAIL: cpack -G DEB in $build_dir"
    cat "$scratch/cpack.log"
    exit 1
fi

# The files a checkout holds: those git tracks, or everything but build trees.
copy_sources() {
    local target="$1"
    mkdir -p "$target"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
            (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$target"
    else
        (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$target"
    fi
}

depth() {
    local path
    path="$(realpath -m "$1")"
    tr -cd / <<<"$path" | wc -c
}

# Another name, and another depth than the first build's sources.
copy="$scratch/a-second/folder-further-down"
[ "$(depth "$copy")" -ne "$(depth "$source_dir")" ] || copy="$copy/and-one-more"
source_copy="$copy/quelmar-sources"
case "$(realpath "$build_dir")/" in
"$(realpath "$source_dir")"/*) build_copy="$copy/out-of-tree" ;;
*) build_copy="$source_copy/build" ;;
esac
copy_sources "$source_copy"
find "$source_copy" -type f -exec touch -d '2001-02-03 04:05:06' {} +

cached() {
    sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
# Compiled anew, not taken from a compiler cache that the first build may
# have filled.
configure() {
    cmake -S "$source_copy" -B "$build_copy" -DBUILD_TESTING=OFF -DQUELMAR_QT_VERSION="$qt" \
        -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
        -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
        -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" \
        -DCMAKE_DISABLE_PRECOMPILE_HEADERS="$(cached CMAKE_DISABLE_PRECOMPILE_HEADERS)" \
        -DQUELMAR_CCACHE=OFF >>"$scratch/build.log" 2>&1
}
build_failed() {
    echo "FAIL: building the package in $build_copy"
    cat "$scratch/build.log"
    exit 1
}

configure || build_failed
release_epoch="$(date -u -d "$release_date" +%s)"
[ "$(cat "$build_copy/source-date-epoch")" = "$release_epoch" ] ||
    fail "with no SOURCE_DATE_EPOCH and no checkout the source date is" \
        "$(cat "$build_copy/source-date-epoch"), not the release date $release_date ($release_epoch)"
source_epoch="$(cat "$build_dir/source-date-epoch")"
if [ "$source_epoch" != "$release_epoch" ]; then
    SOURCE_DATE_EPOCH="$source_epoch" configure || build_failed
fi
{ cmake --build "$build_copy" -j"$jobs" >>"$scratch/build.log" 2>&1 &&
    cpack -G DEB -B "$copy/packages" --config "$build_copy/CPackConfig.cmake" \
        >>"$scratch/build.log" 2>&1; } || build_failed

packages=("$scratch"/first/*.deb "$copy"/packages/*.deb)
if [ ${#packages[@]} -ne 2 ] || [ ! -f "${packages[0]}" ] || [ ! -f "${packages[1]}" ]; then
    echo "FAIL: expected one package from each build, found: ${packages[*]}"
    exit 1
fi

# Built on the toolkit of the build that runs this test: it depends on that
# toolkit's core library, whatever the release calls it (libqt6core6 on
# Debian 12, libqt6core6t64 on Debian 13).
depends="$(dpkg-deb -f "${packages[1]}" Depends)"
if ! grep -qE "(^|, )libqt${qt}core${qt}" <<<"$depends"; then
    fail "not the Qt $qt package; it depends on $depends"
fi
if ! cmp "${packages[0]}" "${packages[1]}"; then
    fail "the two packages differ"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "${packages[0]}" "${packages[1]}"
    fi
fi

# Every member of the archive and of its data carries the source date.
expected="$(date -u -d "@$source_epoch" '+%Y-%m-%d %H:%M')"
stamps="$(TZ=UTC dpkg-deb -c "${packages[1]}" | awk '{print $4, $5}' | sort -u)"
if [ "$stamps" != "$expected" ]; then
    fail "the package's files are dated"$'\n'"$stamps"$'\n'"not only $expected"
fi
if TZ=UTC LC_ALL=C ar tv "${packages[1]}" | grep -vq " $(LC_ALL=C date -u -d "@$source_epoch" \
    '+%b %e %H:%M %Y') "; then
    fail "the archive's members are not all dated $expected:"$'\n'"$(TZ=UTC LC_ALL=C ar tv \
        "${packages[1]}")"
fi

# No shipped file names the folders either was built in.
dpkg-deb -x "${packages[1]}" "$scratch/root"
leaks="$(grep -rlaF -e "$copy" -e "$source_dir" -e "$build_dir" "$scratch/root")"
if [ -n "$leaks" ]; then
    fail "build paths in the shipped files:"$'\n'"$leaks"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "a fresh copy in another folder gave the build's own package"
