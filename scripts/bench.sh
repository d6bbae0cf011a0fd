#!/usr/bin/env bash
# Builds Release trees with the benchmarks and runs them headless, printing
# the figures. Nothing here passes or fails on a figure.
#   bench.sh [--qt 5|6|both] [ROUNDS [SECONDS]]
#     --qt       the toolkit to build with (default both, run side by side)
#     ROUNDS     process rounds (default 5), SECONDS idle seconds (5)
#   bench.sh compare ROUNDS SECONDS [--size WxH] [--clicks N] [--click-delay MS]
#                    PROGRAM TITLE ... BASELINE TITLE
#     alternates already built programs, each against the last one, on the
#     X display it is given; only the first is clicked
set -euo pipefail
# Each comparison runs this script again, on an X server of its own.
self="$(realpath "$0")"
cd "$(dirname "$self")/.."

# The rows of procbench, one per run: round, the program's place in the
# alternation, then procbench's own columns (see bench/procbench.cpp).
round_column=1
place_column=2
startup_column=3
startup_cpu_column=4
cpu_per_second_column=5
frames_per_second_column=6
cpu_per_frame_column=7
peak_column=8
first_click_column=9
# Peak memory falls into two start modes some megabytes apart, whichever
# program it is; a gap wider than this between sorted values splits them.
start_mode_gap_kb=3072

# One column of one program's rows.
column_of() { # ROWS PLACE COLUMN
    awk -F'\t' -v place="$2" -v column="$3" '$'"$place_column"' == place { print $column }' "$1"
}

# The median of each program, the ratio of the medians, and the lowest and
# highest ratio of the two programs within one round.
figure() { # NAME ROWS PLACE BASELINE_PLACE COLUMN
    local name="$1" rows="$2" place="$3" baseline="$4" column="$5"
    local program_median baseline_median range
    program_median="$(column_of "$rows" "$place" "$column" | datamash median 1)"
    baseline_median="$(column_of "$rows" "$baseline" "$column" | datamash median 1)"
    range="$(awk -F'\t' -v a="$place" -v b="$baseline" -v column="$column" '
        $'"$place_column"' == a { x[$'"$round_column"'] = $column }
        $'"$place_column"' == b { y[$'"$round_column"'] = $column }
        END { for (round in x) if (round in y && y[round] != 0) print x[round] / y[round] }' \
        "$rows" | datamash min 1 max 1)"
    awk -v name="$name" -v a="$program_median" -v b="$baseline_median" -v range="$range" 'BEGIN {
        split(range, r, "\t")
        printf "%-34s %10.2f %10.2f %7.3f  [%.3f-%.3f]\n", name, a, b, b ? a / b : 0, r[1], r[2] }'
}

# Each start mode of one program's peaks: mode, starts, median, spread.
start_modes() { # ROWS PLACE
    column_of "$1" "$2" "$peak_column" | sort -n |
        awk -v gap="$start_mode_gap_kb" 'NR > 1 && $1 - last > gap { mode++ }
            { print mode + 1 "\t" $1; last = $1 }' |
        datamash -g 1 count 2 median 2 range 2
}

# The lowest mode of each is the like-for-like comparison; the others are
# listed with their sizes.
peak_memory() { # ROWS PLACE BASELINE_PLACE
    figure "peak RSS, all starts (kB)" "$1" "$2" "$3" "$peak_column"
    awk -F'\t' 'FNR == NR { a[$1] = $0; if ($1 > n) n = $1; next }
        { b[$1] = $0; if ($1 > n) n = $1 }
        END {
            for (mode = 1; mode <= n; ++mode) {
                if (!(mode in a) || !(mode in b)) {
                    split(mode in a ? a[mode] : b[mode], m, "\t")
                    printf "peak RSS, start mode %d (kB)         only %s: %.0f kB in %d starts\n",
                        mode, mode in a ? "program" : "baseline", m[3], m[2]
                    continue
                }
                split(a[mode], x, "\t"); split(b[mode], y, "\t")
                printf "peak RSS, start mode %d (kB)         %10.0f %10.0f %7.3f  " \
                    "[starts %d and %d, spread %.0f and %.0f kB]\n",
                    mode, x[3], y[3], x[3] / y[3], x[2], y[2], x[4], y[4]
            }
        }' <(start_modes "$1" "$2") <(start_modes "$1" "$3")
}

clicks_range() { # NAME
    datamash median 1 min 1 max 1 |
        awk -F'\t' -v name="$1" '{ printf "%-34s %10.2f ms  [%.2f-%.2f]\n", name, $1, $2, $3 }'
}

# One procbench run of each program per round, in an order that turns from
# round to round so that none always starts warm; only the first program is
# clicked. Then every program against the last one.
compare() { # ROUNDS SECONDS [--size WxH] [--clicks N] [--click-delay MS] PROGRAM TITLE ... BASELINE TITLE
    local rounds="$1" seconds="$2" size=() delay=() clicks=4
    shift 2
    while [ $# -gt 0 ]; do
        case "$1" in
            --size) size=(--size "$2") ;;
            --clicks) clicks="$2" ;;
            --click-delay) delay=(--click-delay "$2") ;;
            *) break ;;
        esac
        shift 2
    done
    local programs=() titles=()
    while [ $# -gt 1 ]; do
        programs+=("$1")
        titles+=("$2")
        shift 2
    done
    local count=${#programs[@]} rows round turn place row
    rows="$(mktemp)"
    for ((round = 1; round <= rounds; ++round)); do
        for ((turn = 0; turn < count; ++turn)); do
            place=$(((round - 1 + turn) % count))
            local program_clicks=0
            [ "$place" -eq 0 ] && program_clicks="$clicks"
            row="$("$procbench" --seconds "$seconds" "${size[@]}" "${delay[@]}" \
                --clicks "$program_clicks" \
                "${programs[$place]}" "${titles[$place]}")"
            printf '%d\t%d\t%s\n' "$round" "$place" "$row" >>"$rows"
            printf 'round %d %s\t%s\n' "$round" "${programs[$place]}" "$row"
        done
    done

    local baseline=$((count - 1))
    for ((place = 0; place < baseline; ++place)); do
        echo "${programs[$place]} against ${programs[$baseline]}:" \
            "size ${size[1]:-as the programs choose}, $rounds rounds, $seconds s idle;" \
            "medians, per-round ratios in brackets"
        printf '%-34s %10s %10s %7s\n' "" program baseline ratio
        figure "start-up to first present (ms)" "$rows" "$place" "$baseline" "$startup_column"
        figure "CPU to first present (ms)" "$rows" "$place" "$baseline" "$startup_cpu_column"
        figure "CPU per presented frame (ms)" "$rows" "$place" "$baseline" "$cpu_per_frame_column"
        figure "presented frames per second" "$rows" "$place" "$baseline" \
            "$frames_per_second_column"
        figure "CPU per second at idle (ms)" "$rows" "$place" "$baseline" "$cpu_per_second_column"
        peak_memory "$rows" "$place" "$baseline"
        if [ "$place" -eq 0 ] && [ "$clicks" -gt 0 ]; then
            column_of "$rows" 0 "$first_click_column" |
                clicks_range "first click, press to count line"
        fi
        if [ "$place" -eq 0 ] && [ "$clicks" -gt 1 ]; then
            awk -F'\t' -v first="$first_click_column" '$'"$place_column"' == 0 {
                for (i = first + 1; i <= NF; ++i) print $i }' "$rows" |
                clicks_range "later clicks, press to count line"
        fi
    done
    rm -f "$rows"
}

export LIBGL_ALWAYS_SOFTWARE=1
# The toolkit wants a private runtime folder, and says so on every start
# without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

if [ "${1:-}" = compare ]; then
    shift
    # Any build's procbench will do: it depends only on Xlib.
    procbench="${PROCBENCH:-$(find build-bench-qt5 build-bench-qt6 -name procbench -type f \
        2>/dev/null | head -n 1)}"
    if [ -z "$procbench" ]; then
        echo "bench.sh: build the benchmarks first (bench.sh, or -DQUELMAR_BENCHMARKS=ON)" >&2
        exit 2
    fi
    [ -n "${PROCBENCH:-}" ] || scripts/install-deps.sh test
    compare "$@"
    exit 0
fi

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
        --target quelmar-cad-cam quelmar-baseline quelmar-bare bench_viewport bench_windowicon \
        procbench
done

screen=1920x1200x24
# Large enough for the largest window measured, which has no frame under Xvfb.
large_screen=3840x2160x24
# One procbench drives every pair: it depends only on Xlib, not on the toolkit.
procbench="build-bench-qt${versions[0]}/bench/procbench"

echo "== $(uname -srm); $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)"
for qt in "${versions[@]}"; do
    echo "== Qt $qt, in one process: frames, pick and navigation handlers"
    xvfb-run -a -s "-screen 0 $screen" "build-bench-qt$qt/bench/bench_viewport"
done

for qt in "${versions[@]}"; do
    echo "== Qt $qt, the window icon's CPU before the first frame, ms: mode, median, lowest, highest"
    # One process a run, the modes taking turns, on one X server; the inner
    # shell expands its own arguments.
    # shellcheck disable=SC2016
    xvfb-run -a -s "-screen 0 $screen" bash -c 'for ((round = 0; round < $1; ++round)); do
            for mode in compiled-in drawing none; do
                printf "%s\t%s\n" "$mode" "$("$2" "$mode")"
            done
        done' rounds "$rounds" "build-bench-qt$qt/bench/bench_windowicon" |
        datamash -s -g 1 median 2 min 2 max 2
done

# The rounds of one comparison share one X server.
on_screen() { # SCREEN COMPARE_ARGUMENTS...
    local screen="$1"
    shift
    PROCBENCH="$procbench" xvfb-run -a -s "-screen 0 $screen" "$self" compare "$@"
}

for qt in "${versions[@]}"; do
    echo "== Qt $qt, whole processes, alternating with the clear-only baseline window"
    on_screen "$screen" "$rounds" "$seconds" \
        "build-bench-qt$qt/quelmar-cad-cam" "Quelmar Cad Cam" \
        "build-bench-qt$qt/bench/quelmar-baseline" "Quelmar Baseline"
done

for size in 800x600 1515x769 3840x2160; do
    for qt in "${versions[@]}"; do
        echo "== Qt $qt, whole processes at $size, alternating with the bare program of the same window"
        on_screen "$large_screen" "$rounds" "$seconds" --size "$size" \
            "build-bench-qt$qt/quelmar-cad-cam" "Quelmar Cad Cam" \
            "build-bench-qt$qt/bench/quelmar-bare" "Quelmar Bare"
    done
    if [ ${#versions[@]} -eq 2 ]; then
        # The toolkit's own cost: the same bare window built on each, no clicks.
        echo "== The bare program at $size, Qt 6 alternating with Qt 5"
        on_screen "$large_screen" "$rounds" "$seconds" --size "$size" --clicks 0 \
            build-bench-qt6/bench/quelmar-bare "Quelmar Bare" \
            build-bench-qt5/bench/quelmar-bare "Quelmar Bare"
    fi
done
