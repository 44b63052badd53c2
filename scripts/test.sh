#!/usr/bin/env bash
# Sets up, builds and runs every test: the layout check, unit, window and end-to-end tests.
# At its end, passed or not, it prints how long each stage took.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

# The stages append "name: seconds" here; scripts/test-windows.sh does too.
export QUILLON_STAGE_TIMES
QUILLON_STAGE_TIMES="$(mktemp)"
trap 'echo "Stage times:"; sed "s/^/  /" "$QUILLON_STAGE_TIMES"; rm -f "$QUILLON_STAGE_TIMES"' EXIT
stage_started=$SECONDS
stage_done() {
    echo "$1: $((SECONDS - stage_started)) s" >>"$QUILLON_STAGE_TIMES"
    stage_started=$SECONDS
}

scripts/setup.sh --test
stage_done "setup"
scripts/build.sh
stage_done "Linux build"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Code is not laid out as .clang-format says: run clang-format -i on the files above." >&2
    exit 1
fi

ctest --test-dir build --output-on-failure -j2
stage_done "Linux tests"

scripts/test-windows.sh
