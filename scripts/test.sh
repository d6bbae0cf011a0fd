#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless.
# Each leg runs what can turn out differently there, and nothing else:
#   the normal build on X11 with Mesa's llvmpipe      everything
#   the same build on softpipe and on zink           what draws in-process
#   the same build on Wayland (weston)               what meets the window system
#   the sanitizer build on X11                       everything the build changes
# The test labels say which is which (tests/README.md). All of it runs on
# Qt 5 and again on Qt 6: the toolkit takes part in every leg, composing
# the window, creating the contexts, delivering input, talking to the
# platform, and allocating for itself. Then the two programs are compared.
#
# The other supported Debian release (13 on a Debian 12 machine, 12 on a
# Debian 13 one) has a root of its own (scripts/in-debian.sh), where
#   scripts/test.sh release
# runs what differs between releases: the compiler, Qt, Mesa and the
# packaging tools. Each toolkit's normal build, warnings as errors, runs its
# X11 leg: everything in-process on that release's Qt and Mesa, the program
# end to end (sway's own tests on Wayland and XWayland included), and the
# package judged by that release's lintian, hardening-check and
# appstreamcli. The driver, Wayland and sanitizer legs stay here: they
# watch Mesa's other drivers, weston and the program's own code.
# Last, each release's packages are installed on a fresh root of that
# release, without the build's packages: they must draw, with their icons.
set -euo pipefail
cd "$(dirname "$0")/.."

scope="${1:-all}"
case "$scope" in
all | release) ;;
*)
    echo "usage: test.sh [release]" >&2
    exit 2
    ;;
esac
release="$(sed -n 's/^VERSION_ID="\{0,1\}\([0-9]*\).*/\1/p' /etc/os-release)"
other_release=13
[ "$release" != 13 ] || other_release=12

scripts/install-deps.sh test
# shellcheck source=tests/support/testtimeout.sh
source tests/support/testtimeout.sh

jobs="$(nproc)"
screen_width=1920
screen_height=1200

# Tests that need the screen or the pointer to themselves have a display of
# their own, and the others keep the pointer off their windows, so tests
# share a display side by side.
ctest_flags=(--output-on-failure --timeout "$(test_timeout 600)" -j"$jobs")

build() {
    local build_dir="$1"
    shift
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    # Two compilers more than cores: on a machine busy with other work the
    # build gets a larger share of the cores. On two busy cores it took two
    # thirds of the time, on two idle ones a tenth more.
    cmake --build "$build_dir" -j"$((jobs + 2))"
}

# Runs a leg and says how long it took, for whoever trims the next one.
timed() {
    local start="$SECONDS"
    "$@"
    echo "-- $* took $((SECONDS - start)) s"
}

# No reset: an X server resets whenever its last client leaves and refuses
# connections meanwhile, which under ctest -j fails a test that connects
# just as another one ends.
on_x11() {
    xvfb-run -a -s "-noreset -screen 0 ${screen_width}x${screen_height}x24" "$@"
}

# Zink needs a runtime folder; so does Wayland.
runtime_dir="$(mktemp -d)"
compositor_pid=
cleanup() {
    if [ -n "$compositor_pid" ]; then
        kill "$compositor_pid" 2>/dev/null || true
        wait "$compositor_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime_dir"
}
trap cleanup EXIT
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"

# Everything, on X11 with the default driver.
x11_leg() {
    local build_dir="$1"
    echo "== X11, llvmpipe: $build_dir"
    on_x11 ctest --test-dir "$build_dir" "${ctest_flags[@]}"
}

# Mesa's other drivers with a compatibility profile: softpipe (GL 3.3) and
# zink over lavapipe's Vulkan (GL 4.6). Only what the driver draws can
# differ: the tests that need the window presented on the screen (which
# Xvfb does not show under zink) had their run, and so had those whose
# result depends on no driver (packaging; the stress test's arithmetic,
# whose thousand large frames would also outlast its time on softpipe).
driver_leg() {
    local build_dir="$1" driver="$2"
    echo "== X11, GALLIUM_DRIVER=$driver: $build_dir"
    GALLIUM_DRIVER="$driver" on_x11 ctest --test-dir "$build_dir" "${ctest_flags[@]}" \
        --label-exclude 'presented|platform-independent'
}

# Under headless weston, without X11: Qt on its Wayland platform. What
# needs X11 tools reports itself skipped; what depends on no window system
# (packaging, the stress test, the test that brings its own sway) had its run.
wayland_leg() {
    local build_dir="$1"
    echo "== Wayland (weston, headless): $build_dir"
    local socket="quelmar-test-$$"
    # No idle time: a headless output with no input would otherwise go to
    # sleep after five minutes, and with it every frame callback.
    weston --backend=headless-backend.so --use-pixman --width="$screen_width" \
        --height="$screen_height" --idle-time=0 --socket="$socket" \
        >"$runtime_dir/weston.log" 2>&1 &
    compositor_pid=$!
    local tries=0
    until [ -S "$runtime_dir/$socket" ]; do
        if ! kill -0 "$compositor_pid" 2>/dev/null || [ "$tries" -ge $(($(test_timeout 10) * 10)) ]; then
            cat "$runtime_dir/weston.log"
            return 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
        ctest --test-dir "$build_dir" "${ctest_flags[@]}" --label-exclude platform-independent
    kill "$compositor_pid"
    wait "$compositor_pid" || true
    compositor_pid=
}

# Builds the package of a normal build into its folder package/.
package() {
    local build_dir="$1"
    rm -rf "$build_dir/package"
    cpack -G DEB -B "$build_dir/package" --config "$build_dir/CPackConfig.cmake" >/dev/null
}

# The legs that run on each release, in folders named after it.
if [ "$scope" = release ]; then
    for qt in 5 6; do
        build_dir="build-debian$release-tests-qt$qt"
        build "$build_dir" -DQUELMAR_QT_VERSION="$qt" -DQUELMAR_WERROR=ON
        timed x11_leg "$build_dir"
        package "$build_dir"
    done
    exit 0
fi

# Formatting and shell scripts: seconds, before minutes of building.
scripts/lint.sh

for qt in 5 6; do
    # The normal build treats compiler warnings as errors.
    build "build-tests-qt$qt" -DQUELMAR_QT_VERSION="$qt" -DQUELMAR_BENCHMARKS=ON \
        -DQUELMAR_WERROR=ON
    timed x11_leg "build-tests-qt$qt"
    timed driver_leg "build-tests-qt$qt" softpipe
    timed driver_leg "build-tests-qt$qt" zink
    timed wayland_leg "build-tests-qt$qt"
    package "build-tests-qt$qt"

    # The sanitizers watch the program's own code. The package is built from
    # the normal build; the sanitized one ships nothing and registers no
    # packaging tests.
    build "build-sanitize-qt$qt" -DQUELMAR_QT_VERSION="$qt" -DQUELMAR_SANITIZE=ON
    timed x11_leg "build-sanitize-qt$qt"
done

# The two builds side by side: the same window, console and exit status.
echo "== X11: Qt 5 and Qt 6 compared"
timed tests/compare-toolkits.sh build-tests-qt5/quelmar-cad-cam build-tests-qt6/quelmar-cad-cam \
    build-tests-qt5/tests/support/closewindow

echo "== Debian $other_release, in a root of its own"
timed scripts/in-debian.sh "$other_release" scripts/test.sh release

# Each release's packages on a fresh system of that release.
for qt in 5 6; do
    for build_dir in "build-tests-qt$qt" "build-debian$other_release-tests-qt$qt"; do
        case "$build_dir" in
        build-debian*) on="$other_release" ;;
        *) on="$release" ;;
        esac
        echo "== Debian $on, fresh, Qt $qt package"
        timed on_x11 tests/fresh-install.sh "$on" "$build_dir"/package/quelmar-cad-cam_*.deb \
            build-tests-qt5/tests/support/closewindow
    done
done
