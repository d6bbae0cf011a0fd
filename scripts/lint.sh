#!/usr/bin/env bash
# Fails on C++ that differs from the checked-in .clang-format and on
# anything shellcheck finds in the shell scripts; prints what to change.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh lint

status=0
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "lint.sh: run clang-format -i on the files above" >&2
    status=1
fi

scripts=()
while IFS= read -r file; do
    if head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b'; then
        scripts+=("$file")
    fi
done < <(git ls-files --cached --others --exclude-standard -- scripts tests .ci)
# -x: the scripts source helpers of their own (tests/support/testtimeout.sh).
if ! shellcheck -x "${scripts[@]}"; then
    status=1
fi

[ "$status" -eq 0 ] && echo "lint.sh: ${#sources[@]} C++ files formatted, ${#scripts[@]} scripts clean"
exit "$status"
