#!/usr/bin/env bash
# Makes both packages into dist/: the .deb from the Linux build (build/) and the Windows
# installer from the cross build with the Qt kit for Windows (build-windows/, configured as
# scripts/test-windows.sh configures it, so the two share it). Prints each package's size and
# what it takes once installed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup.sh --test
mkdir -p dist
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

scripts/build.sh
cpack -G DEB --config build/CPackConfig.cmake -B "$work/deb" >"$work/deb.log" ||
    { cat "$work/deb.log" >&2; exit 1; }
deb="$(ls "$work"/deb/*.deb)"
mv "$deb" dist/
deb="dist/$(basename "$deb")"

kit="${XDG_CACHE_HOME:-$HOME/.cache}/quillon/qt6-mingw"
scripts/unpack-windows-kits.sh ||
    { echo "No kits for Windows: the Windows installer needs them (see README)" >&2; exit 1; }
scripts/configure.sh build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake"
cmake --build build-windows -j2
cpack -G NSIS --config build-windows/CPackConfig.cmake -B "$work/nsis" >"$work/nsis.log" ||
    { cat "$work/nsis.log" >&2; exit 1; }
installer="$(ls "$work"/nsis/*.exe)"
# What CPack staged is what the installer puts into Program Files, but the uninstaller.
staged="$(du -sk "$work/nsis/_CPack_Packages/win64/NSIS/$(basename "${installer%.exe}")" | cut -f1)"
mv "$installer" dist/
installer="dist/$(basename "$installer")"

echo "$deb: $(stat -c %s "$deb") bytes; installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "$installer: $(stat -c %s "$installer") bytes; installed $staged KiB and the uninstaller"
