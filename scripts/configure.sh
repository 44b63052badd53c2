#!/usr/bin/env bash
# Configures build folder FOLDER with the cmake options given: with Ninja when the folder is
# new; a folder made before keeps its own generator (a plain `cmake -S . -B build` made
# Makefiles), since CMake refuses to change it.
#   configure.sh FOLDER [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:?usage: configure.sh FOLDER [cmake options...]}"
shift
generator=(-G Ninja)
[[ -f "$folder/CMakeCache.txt" ]] && generator=()
cmake -S . -B "$folder" "${generator[@]}" "$@" >/dev/null
