#!/usr/bin/env bash
# The Windows stages of the test command, cross-built with mingw-w64: the rooms without Qt
# and their tests under wine (build-windows-core/); then, with the Qt kit for Windows, the
# whole program (build-windows/).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
toolchain="$top/cmake/mingw-w64-x86_64.cmake"

cmake -S . -B build-windows-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLON_QT_FREE=ON >/dev/null
cmake --build build-windows-core -j2
ctest --test-dir build-windows-core --output-on-failure -j2

kit="${XDG_CACHE_HOME:-$HOME/.cache}/quillon/qt6-mingw"
if [[ ! -f "$kit/lib/cmake/Qt6/qt.toolchain.cmake" ]]; then
    echo "Windows window stage skipped: no Qt kit for Windows in $kit (scripts/unpack-qt-windows-kit.sh unpacks ../shared/windows/qt6-mingw-6.4.2.tar.xz; scripts/make-qt-windows-kit.sh makes one)"
    exit 0
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" >/dev/null
echo "Windows window stage: build-windows/ configured with the Qt kit in $kit"
