#!/usr/bin/env bash
# Builds a Release tree with the benchmarks and runs them headless, printing
# the figures. Nothing here passes or fails on a figure.
#   bench.sh [ROUNDS [SECONDS]]   process rounds (default 5), idle seconds (5)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

rounds="${1:-5}"
seconds="${2:-5}"
build_dir=build-bench
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUELMAR_BENCHMARKS=ON
cmake --build "$build_dir" -j"$(nproc)" \
    --target quelmar-cad-cam quelmar-baseline quelmar-bare bench_viewport procbench

export LIBGL_ALWAYS_SOFTWARE=1
screen=(-s "-screen 0 1920x1200x24")
# Large enough for the largest window measured, which has no frame under Xvfb.
large_screen=(-s "-screen 0 3840x2160x24")
program=("$build_dir/quelmar-cad-cam" "Quelmar Cad Cam")

echo "== $(uname -srm); $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
echo "== In one process: frames, pick and navigation handlers"
xvfb-run -a "${screen[@]}" "$build_dir/bench/bench_viewport"

echo "== Whole processes, alternating with the clear-only baseline window"
xvfb-run -a "${screen[@]}" "$build_dir/bench/procbench" --rounds "$rounds" --seconds "$seconds" \
    "${program[@]}" "$build_dir/bench/quelmar-baseline" "Quelmar Baseline"

for size in 800x600 1515x769 3840x2160; do
    echo "== Whole processes at $size, alternating with the bare program of the same window"
    xvfb-run -a "${large_screen[@]}" "$build_dir/bench/procbench" --rounds "$rounds" \
        --seconds "$seconds" --size "$size" \
        "${program[@]}" "$build_dir/bench/quelmar-bare" "Quelmar Bare"
done
