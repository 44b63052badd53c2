#!/usr/bin/env bash
# Sets up, builds and runs every test: the layout check, unit, window and end-to-end tests.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup.sh --test
scripts/build.sh

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Code is not laid out as .clang-format says: run clang-format -i on the files above." >&2
    exit 1
fi

ctest --test-dir build --output-on-failure -j2

scripts/test-windows.sh
