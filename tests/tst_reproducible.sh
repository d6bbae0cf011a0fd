#!/usr/bin/env bash
# tst_reproducible.sh <source dir> <release date YYYY-MM-DD> <Qt major version>
# Builds the Debian package twice from the same sources, on the given Qt, as
# two checkouts would give them: in folders of different names and depths,
# with different file modification times, one built inside its source tree and
# one outside, one after the other. Both are RelWithDebInfo builds, whose
# debug information reaches the build ID of the stripped executable. The two
# packages must be bit for bit identical, carry the release date as their only
# time stamp (no SOURCE_DATE_EPOCH is set and the copies are no git checkouts)
# and hold no path of either build.
set -uo pipefail

source_dir="$1"
release_date="$2"
qt="$3"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH

jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8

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

# build <source copy> <build dir> <package dir>
build() {
    if ! { cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DQUELMAR_QT_VERSION="$qt" &&
        cmake --build "$2" -j"$jobs" &&
        cpack -G DEB -B "$3" --config "$2/CPackConfig.cmake"; } >"$scratch/build.log" 2>&1; then
        echo "FAIL: building the package in $2"
        cat "$scratch/build.log"
        exit 1
    fi
}

first="$scratch/one"
second="$scratch/a-second/folder-further-down"
copy_sources "$first/src"
copy_sources "$second/quelmar"
find "$second/quelmar" -type f -exec touch -d '2001-02-03 04:05:06' {} +

build "$first/src" "$first/src/build" "$first/packages"
build "$second/quelmar" "$second/out-of-tree" "$second/packages"

packages=("$first"/packages/*.deb "$second"/packages/*.deb)
if [ ${#packages[@]} -ne 2 ] || [ ! -f "${packages[0]}" ] || [ ! -f "${packages[1]}" ]; then
    echo "FAIL: expected one package from each build, found: ${packages[*]}"
    exit 1
fi

failures=0
# Built on the toolkit of the build that runs this test: it depends on that
# toolkit's core library, whatever the release calls it (libqt6core6 on
# Debian 12, libqt6core6t64 on Debian 13).
depends="$(dpkg-deb -f "${packages[0]}" Depends)"
if ! grep -qE "(^|, )libqt${qt}core${qt}" <<<"$depends"; then
    echo "FAIL: not the Qt $qt package; it depends on $depends"
    failures=$((failures + 1))
fi
if ! cmp "${packages[0]}" "${packages[1]}"; then
    echo "FAIL: the two packages differ"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "${packages[0]}" "${packages[1]}"
    fi
    failures=$((failures + 1))
fi

# Every member of the archive and of its data carries the release date.
expected="$(date -u -d "$release_date" '+%Y-%m-%d 00:00')"
stamps="$(TZ=UTC dpkg-deb -c "${packages[0]}" | awk '{print $4, $5}' | sort -u)"
if [ "$stamps" != "$expected" ]; then
    echo "FAIL: the package's files are dated"$'\n'"$stamps"$'\n'"not only $expected"
    failures=$((failures + 1))
fi
if TZ=UTC LC_ALL=C ar tv "${packages[0]}" | grep -vq " $(LC_ALL=C date -u -d "$release_date" \
    '+%b %e 00:00 %Y') "; then
    echo "FAIL: the archive's members are not all dated $release_date:"
    TZ=UTC LC_ALL=C ar tv "${packages[0]}"
    failures=$((failures + 1))
fi

# No shipped file names the folders it was built in.
dpkg-deb -x "${packages[0]}" "$scratch/root"
leaks="$(grep -rlaF -e "$first" -e "$second" -e "$source_dir" "$scratch/root")"
if [ -n "$leaks" ]; then
    echo "FAIL: build paths in the shipped files:"$'\n'"$leaks"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "two builds in different folders gave the same package"
