# shellcheck shell=bash
# Sourced by the test scripts. The shell's side of testtimeout.h: the same
# QUELMAR_TEST_TIMEOUT_FACTOR (a positive number, 1 by default) scales every
# limit on a wait for another process, so that a slow or busy machine gets
# more time without an edited script.

# test_timeout <seconds>: the limit for a wait that takes at most that long
# on an idle machine, scaled and rounded up to whole seconds.
test_timeout() {
    awk -v seconds="$1" -v factor="${QUELMAR_TEST_TIMEOUT_FACTOR:-1}" 'BEGIN {
        if (factor + 0 <= 0) factor = 1
        scaled = seconds * factor
        print (scaled == int(scaled)) ? scaled : int(scaled) + 1
    }'
}
