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
# The chains below (each toolkit's builds and legs, and the other
# release's) run side by side where the cores are many, one after another
# where they are few.
side_by_side=
[ "$jobs" -lt 6 ] || side_by_side=yes
# Three tests a core: many of them mostly wait on the programs they start.
# On two cores the Qt 5 X11 leg took 81 s at -j6 and 111 s at -j2. Side by
# side, the three chains already run three tests a core.
test_jobs=$((jobs * 3))
[ -z "$side_by_side" ] || test_jobs="$jobs"
screen_width=1920
screen_height=1200

# Tests that need the screen or the pointer to themselves have a display of
# their own, and the others keep the pointer off their windows, so tests
# share a display side by side.
ctest_flags=(--output-on-failure --timeout "$(test_timeout 600)" -j"$test_jobs")

build() {
    local build_dir="$1"
    shift
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    # Two compilers more than cores: on a machine busy with other work the
    # build gets a larger share of the cores. On two busy cores it took two
    # thirds of the time, on two idle ones a tenth more.
    cmake --build "$build_dir" -j"$((jobs + 2))"
}

# Runs a build or a leg and says how long it took, for whoever trims the
# next one: a "took" line now, and a row of the table the run ends with.
# A run inside the other release's root adds its rows to the table of the
# run that started it as well (QUELMAR_TIMINGS_OF, a file in the shared /tmp).
timed() {
    local label="$1" start="$SECONDS" took
    shift
    "$@"
    took=$((SECONDS - start))
    echo "-- $label took $took s"
    printf '%s\t%s\n' "$label" "$took" >>"$timings"
    if [ -n "${QUELMAR_TIMINGS_OF:-}" ]; then
        printf '  Debian %s: %s\t%s\n' "$release" "$label" "$took" >>"$QUELMAR_TIMINGS_OF"
    fi
}

# The table of where the time went, from the "took" lines, printed however
# the run ends.
print_timings() {
    [ -s "$timings" ] || return 0
    echo "== Where the time went"
    # In the order of the chains, whatever order they ended in: each
    # toolkit's, then the other release's with its own rows above it.
    awk -F '\t' '{
        group = 0
        if ($1 ~ /^Qt 5 and/) group = 4
        else if ($1 ~ /^Qt 5 /) group = 1
        else if ($1 ~ /^Qt 6 /) group = 2
        else if ($1 ~ /^ |^Debian [0-9]+, in/) group = 3
        else if ($1 != "lint") group = 5
        printf "%d\t%-56s %6d s\n", group, $1, $2
    }' "$timings" | sort -s -n -k1,1 | cut -f2-
    printf '%-56s %6d s\n' "the whole run, on $jobs cores" "$SECONDS"
}

# On an X display of its own, whose server picks a free display number
# itself: legs and fresh installs started side by side never collide, as
# xvfb-run -a's may. No reset: an X server resets whenever its last client
# leaves and refuses connections meanwhile, which under ctest -j fails a
# test that connects just as another one ends.
on_x11() {
    bash tests/support/owndisplay.sh --screen "${screen_width}x${screen_height}x24" "$@"
}

# Zink needs a runtime folder; so does Wayland. It also holds the rows of
# the closing table and the logs of what runs in the background.
runtime_dir="$(mktemp -d)"
timings="$runtime_dir/timings"
compositor_pid=
roots_pid=
chain_pids=()
stop_compositor() {
    if [ -n "$compositor_pid" ]; then
        kill "$compositor_pid" 2>/dev/null || true
        wait "$compositor_pid" 2>/dev/null || true
    fi
}
cleanup() {
    stop_compositor
    for pid in "${chain_pids[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
    if [ -n "$roots_pid" ]; then
        kill -- "-$roots_pid" 2>/dev/null || true
        wait "$roots_pid" 2>/dev/null || true
    fi
    print_timings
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
    # A socket and a log of the leg's own: the toolkits' legs may run side
    # by side.
    local socket="quelmar-test-$$-${build_dir//\//-}"
    local log="$runtime_dir/$socket.log"
    # No idle time: a headless output with no input would otherwise go to
    # sleep after five minutes, and with it every frame callback.
    weston --backend=headless-backend.so --use-pixman --width="$screen_width" \
        --height="$screen_height" --idle-time=0 --socket="$socket" >"$log" 2>&1 &
    compositor_pid=$!
    local tries=0
    until [ -S "$runtime_dir/$socket" ]; do
        if ! kill -0 "$compositor_pid" 2>/dev/null || [ "$tries" -ge $(($(test_timeout 10) * 10)) ]; then
            cat "$log"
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
        timed "Qt $qt build" build "$build_dir" -DQUELMAR_QT_VERSION="$qt" -DQUELMAR_WERROR=ON
        timed "Qt $qt X11" x11_leg "$build_dir"
        timed "Qt $qt package" package "$build_dir"
    done
    exit 0
fi

# The other release's root and the fresh roots of both are made in the
# background while the compilers run here: making them mostly waits on the
# registry. in-debian.sh's lock has whoever uses a root wait for whoever
# makes it; should making one fail here, its first user tries again and
# says why.
make_roots() {
    local start="$SECONDS" status=0
    { scripts/in-debian.sh "$other_release" true &&
        scripts/in-debian.sh --bare "$other_release" true &&
        scripts/in-debian.sh --bare "$release" true; } || status=$?
    echo "took $((SECONDS - start))"
    return "$status"
}
# In a process group of its own, so that all of it stops with this script.
set -m
make_roots >"$runtime_dir/roots.log" 2>&1 &
set +m
roots_pid=$!

# Formatting and shell scripts: seconds, before minutes of building.
timed "lint" scripts/lint.sh

# Each toolkit's builds and legs, in order.
toolkit_chain() {
    local qt="$1"
    # The normal build treats compiler warnings as errors.
    timed "Qt $qt build" build "build-tests-qt$qt" -DQUELMAR_QT_VERSION="$qt" \
        -DQUELMAR_BENCHMARKS=ON -DQUELMAR_WERROR=ON
    timed "Qt $qt X11" x11_leg "build-tests-qt$qt"
    timed "Qt $qt softpipe" driver_leg "build-tests-qt$qt" softpipe
    timed "Qt $qt zink" driver_leg "build-tests-qt$qt" zink
    timed "Qt $qt Wayland" wayland_leg "build-tests-qt$qt"
    timed "Qt $qt package" package "build-tests-qt$qt"

    # The sanitizers watch the program's own code. The package is built from
    # the normal build; the sanitized one ships nothing and registers no
    # packaging tests.
    timed "Qt $qt sanitizer build" build "build-sanitize-qt$qt" -DQUELMAR_QT_VERSION="$qt" \
        -DQUELMAR_SANITIZE=ON
    timed "Qt $qt sanitizer X11" x11_leg "build-sanitize-qt$qt"
}

# The other release's legs, in its root.
release_chain() {
    echo "== Debian $other_release, in a root of its own"
    timed "Debian $other_release, in a root of its own" env QUELMAR_TIMINGS_OF="$timings" \
        scripts/in-debian.sh "$other_release" scripts/test.sh release
}

# The chains are independent of each other: each builds in folders of its
# own and runs its legs on displays and compositors of its own. Where the
# cores are many, they run side by side, each with its own log, printed
# when it ends; most of a leg's time there goes on its longest tests, which
# wait on other processes more than they compute. On a few cores, where
# the legs keep every core busy, they run one after another.
run_chains() {
    local logs=() status=0 i
    chain_pids=()
    for i in $(seq "$#"); do
        logs+=("$runtime_dir/chain-$i.log")
        # Each in a process group of its own, so that all of it stops with
        # this script, and with a compositor it leaves stopped with it.
        set -m
        if [ -n "$side_by_side" ]; then
            (trap stop_compositor EXIT; ${!i}) >"${logs[-1]}" 2>&1 &
        else
            (trap stop_compositor EXIT; ${!i}) &
        fi
        set +m
        chain_pids+=($!)
        if [ -z "$side_by_side" ]; then
            wait "${chain_pids[-1]}" || status=1
        fi
    done
    if [ -n "$side_by_side" ]; then
        for i in "${!chain_pids[@]}"; do
            wait "${chain_pids[i]}" || status=1
            cat "${logs[i]}"
        done
    fi
    chain_pids=()
    return "$status"
}
run_chains "toolkit_chain 5" "toolkit_chain 6" release_chain

# The two builds side by side: the same window, console and exit status.
echo "== X11: Qt 5 and Qt 6 compared"
timed "Qt 5 and Qt 6 compared" tests/compare-toolkits.sh build-tests-qt5/quelmar-cad-cam \
    build-tests-qt6/quelmar-cad-cam build-tests-qt5/tests/support/closewindow

# What making the roots in the background cost, and why, should it fail.
roots_status=0
wait "$roots_pid" || roots_status=$?
roots_pid=
printf '%s\t%s\n' "Debian roots, made in the background" \
    "$(sed -n 's/^took //p' "$runtime_dir/roots.log")" >>"$timings"
if [ "$roots_status" -ne 0 ]; then
    echo "-- making the Debian roots in the background failed; their users tried again:"
    cat "$runtime_dir/roots.log"
fi

# Each release's packages on a fresh system of that release, all four side
# by side, each on an X display of its own: a window over another's would
# show its pixels in the other's capture.
fresh_installs() {
    local pids=() names=() logs=() status=0 qt on build_dir i
    for qt in 5 6; do
        for build_dir in "build-tests-qt$qt" "build-debian$other_release-tests-qt$qt"; do
            case "$build_dir" in
            build-debian*) on="$other_release" ;;
            *) on="$release" ;;
            esac
            names+=("Debian $on, fresh, Qt $qt package")
            logs+=("$runtime_dir/fresh-install-$on-qt$qt.log")
            on_x11 tests/fresh-install.sh "$on" \
                "$build_dir"/package/quelmar-cad-cam_*.deb build-tests-qt5/tests/support/closewindow \
                >"${logs[-1]}" 2>&1 &
            pids+=($!)
        done
    done
    for i in "${!pids[@]}"; do
        echo "== ${names[i]}"
        wait "${pids[i]}" || status=1
        cat "${logs[i]}"
    done
    return "$status"
}
timed "fresh installs, four side by side" fresh_installs
