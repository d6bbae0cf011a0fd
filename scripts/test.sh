#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless:
# in a normal build on X11 with Mesa's llvmpipe, its in-process tests again
# on softpipe and on zink, all of it once more on Wayland, then all of it
# with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs="$(nproc)"
run_suite() {
    local build_dir="$1"
    shift
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$build_dir" -j"$jobs"
    xvfb-run -a -s "-screen 0 1920x1200x24" \
        ctest --test-dir "$build_dir" --output-on-failure --timeout 600
}

# The in-process tests of a built tree once more; those that need the
# window presented on the screen have had their run.
in_process_tests=(ctest --output-on-failure --timeout 600 --label-exclude presented --test-dir)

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

# Mesa's other drivers with a compatibility profile: softpipe (GL 3.3) and
# zink over lavapipe's Vulkan (GL 4.6); llvmpipe, the default, ran above.
run_on_driver() {
    local build_dir="$1" driver="$2"
    shift 2
    echo "== GALLIUM_DRIVER=$driver"
    GALLIUM_DRIVER="$driver" xvfb-run -a -s "-screen 0 1920x1200x24" \
        "${in_process_tests[@]}" "$build_dir" "$@"
}

# Under headless weston, without X11: Qt on its Wayland platform.
run_on_wayland() {
    echo "== QT_QPA_PLATFORM=wayland (weston, headless)"
    local socket="quelmar-test-$$"
    # No idle time: a headless output with no input would otherwise go to
    # sleep after five minutes, and with it every frame callback.
    weston --backend=headless-backend.so --use-pixman --width=1920 --height=1200 --idle-time=0 \
        --socket="$socket" >"$runtime_dir/weston.log" 2>&1 &
    compositor_pid=$!
    local tries=0
    until [ -S "$runtime_dir/$socket" ]; do
        if ! kill -0 "$compositor_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
            cat "$runtime_dir/weston.log"
            return 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    # The whole suite: what needs X11 tools reports itself skipped.
    env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
        ctest --output-on-failure --timeout 600 --test-dir "$1"
    kill "$compositor_pid"
    wait "$compositor_pid" || true
    compositor_pid=
}

# Formatting and shell scripts: seconds, before minutes of building.
scripts/lint.sh

# The normal build treats compiler warnings as errors.
run_suite build-tests -DQUELMAR_BENCHMARKS=ON -DQUELMAR_WERROR=ON
# The random-input stress test draws over a thousand frames of up to
# 1600 x 1000, which take softpipe longer than the test may run; what it
# checks does not depend on the driver.
run_on_driver build-tests softpipe --exclude-regex '^tst_stress$'
run_on_driver build-tests zink
run_on_wayland build-tests
run_suite build-sanitize -DQUELMAR_SANITIZE=ON
