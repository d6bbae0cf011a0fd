#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless:
# once in a normal build, once with AddressSanitizer and UBSan.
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

# Formatting and shell scripts: seconds, before minutes of building.
scripts/lint.sh

# The normal build treats compiler warnings as errors.
run_suite build-tests -DQUELMAR_BENCHMARKS=ON -DQUELMAR_WERROR=ON
run_suite build-sanitize -DQUELMAR_SANITIZE=ON
