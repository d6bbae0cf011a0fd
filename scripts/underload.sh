#!/usr/bin/env bash
# underload.sh <command> [<argument>...]
# Runs the command as on a busy machine: pinned to two cores while a CPU hog
# at normal priority keeps the same two cores busy. The suite must hold
# there as on an idle machine, with no time limit raised, for example:
#   scripts/underload.sh xvfb-run -a -s "-noreset -screen 0 1920x1200x24" \
#       ctest --test-dir build-tests-qt5 -L presented --repeat until-fail:5
# QUELMAR_LOAD_CORES picks the cores, comma-separated (0,1 unless set), so
# that runs side by side can each have a pair of their own.
set -euo pipefail

"$(dirname "$0")/install-deps.sh" test

cores="${QUELMAR_LOAD_CORES:-0,1}"
count="$(awk -F, '{ print NF }' <<<"$cores")"

stress-ng --cpu "$count" --taskset "$cores" --quiet &
hog_pid=$!
# shellcheck disable=SC2317  # run by the EXIT trap
stop_hog() {
    kill "$hog_pid" 2>/dev/null
    wait "$hog_pid" 2>/dev/null
}
trap stop_hog EXIT

status=0
taskset -c "$cores" "$@" || status=$?
exit "$status"
