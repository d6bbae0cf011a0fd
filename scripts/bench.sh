#!/usr/bin/env bash
# Builds Release trees with the benchmarks and runs them headless, printing
# the figures. Nothing here passes or fails on a figure.
#   bench.sh [--qt 5|6|both] [ROUNDS [SECONDS]]
#     --qt       the toolkit to build with (default both, run side by side)
#     ROUNDS     process rounds (default 5), SECONDS idle seconds (5)
set -euo pipefail
cd "$(dirname "$0")/.."

versions=(5 6)
if [ "${1:-}" = --qt ]; then
    case "${2:-}" in
        5 | 6) versions=("$2") ;;
        both) ;;
        *)
            echo "bench.sh: --qt takes 5, 6 or both" >&2
            exit 2
            ;;
    esac
    shift 2
fi
rounds="${1:-5}"
seconds="${2:-5}"

scripts/install-deps.sh test

for qt in "${versions[@]}"; do
    cmake -S . -B "build-bench-qt$qt" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DQUELMAR_BENCHMARKS=ON -DQUELMAR_QT_VERSION="$qt"
    cmake --build "build-bench-qt$qt" -j"$(nproc)" \
        --target quelmar-cad-cam quelmar-baseline quelmar-bare bench_viewport procbench
done

export LIBGL_ALWAYS_SOFTWARE=1
screen=(-s "-screen 0 1920x1200x24")
# Large enough for the largest window measured, which has no frame under Xvfb.
large_screen=(-s "-screen 0 3840x2160x24")
# One procbench drives every pair: it depends only on Xlib, not on the toolkit.
procbench="build-bench-qt${versions[0]}/bench/procbench"
process_rounds() { # [--size WxH] PROGRAM TITLE BASELINE BASELINE_TITLE
    xvfb-run -a "${large_screen[@]}" "$procbench" --rounds "$rounds" --seconds "$seconds" "$@"
}

echo "== $(uname -srm); $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
for qt in "${versions[@]}"; do
    echo "== Qt $qt, in one process: frames, pick and navigation handlers"
    xvfb-run -a "${screen[@]}" "build-bench-qt$qt/bench/bench_viewport"
done

for qt in "${versions[@]}"; do
    echo "== Qt $qt, whole processes, alternating with the clear-only baseline window"
    xvfb-run -a "${screen[@]}" "$procbench" --rounds "$rounds" --seconds "$seconds" \
        "build-bench-qt$qt/quelmar-cad-cam" "Quelmar Cad Cam" \
        "build-bench-qt$qt/bench/quelmar-baseline" "Quelmar Baseline"
done

for size in 800x600 1515x769 3840x2160; do
    for qt in "${versions[@]}"; do
        echo "== Qt $qt, whole processes at $size, alternating with the bare program of the same window"
        process_rounds --size "$size" "build-bench-qt$qt/quelmar-cad-cam" "Quelmar Cad Cam" \
            "build-bench-qt$qt/bench/quelmar-bare" "Quelmar Bare"
    done
    if [ ${#versions[@]} -eq 2 ]; then
        # The toolkit's own cost: the same bare window built on each, no clicks.
        echo "== The bare program at $size, Qt 6 alternating with Qt 5"
        process_rounds --size "$size" --clicks 0 \
            build-bench-qt6/bench/quelmar-bare "Quelmar Bare" \
            build-bench-qt5/bench/quelmar-bare "Quelmar Bare"
    fi
done
