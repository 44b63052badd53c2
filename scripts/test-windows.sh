#!/usr/bin/env bash
# The Windows stages of the test command, cross-built with mingw-w64. With the Qt kit for
# Windows: the whole program in build-windows/, the unit tests of the rooms without Qt under
# wine and the program's end-to-end tests under wine on Xvfb. Without the kit: the rooms
# without Qt and their tests in build-windows-core/, and a line saying what was skipped.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
started=$SECONDS

kit="${XDG_CACHE_HOME:-$HOME/.cache}/quillon/qt6-mingw"
if [[ -f "$kit/lib/cmake/Qt6/qt.toolchain.cmake" ]]; then
    build=build-windows
    scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain"
else
    build=build-windows-core
    scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLON_QT_FREE=ON
fi
# Each stage's time goes where the test command collects them, or to the screen.
stage_done() {
    echo "$1: $((SECONDS - started)) s" >>"${QUILLON_STAGE_TIMES:-/dev/stdout}"
    started=$SECONDS
}
cmake --build "$build" -j2
stage_done "Windows build"
ctest --test-dir "$build" --output-on-failure -j2
stage_done "Windows tests"
if [[ "$build" == build-windows-core ]]; then
    echo "Windows window stage skipped: no Qt kit for Windows in $kit (scripts/unpack-windows-kits.sh unpacks ../shared/windows/qt6-mingw-6.4.2.tar.xz; scripts/make-qt-windows-kit.sh makes one)"
fi
