#!/usr/bin/env bash
# Makes the Qt kit for Windows (Qt 6.4.2 qtbase: Core, Gui, Widgets, Test, the windows platform
# plugin and the Windows styles) from Debian's qt6-base source with the mingw-w64 cross compiler.
# About an hour on two cores. The kit goes where the test command looks for it,
# ${XDG_CACHE_HOME:-~/.cache}/quillon/qt6-mingw, and packed as qt6-mingw-6.4.2.tar.xz into the
# current folder (relocatable: unpack it anywhere).
#
#   make-qt-windows-kit.sh           make and install the kit
#   make-qt-windows-kit.sh --check   fetch and patch the source and configure it, then stop:
#                                    shows in minutes whether this machine can make the kit
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
check=false
[[ "${1:-}" == "--check" ]] && check=true

version=6.4.2
kit="${XDG_CACHE_HOME:-$HOME/.cache}/quillon/qt6-mingw"
archive="$PWD/qt6-mingw-$version.tar.xz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$top/scripts/setup.sh" --test

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

# Debian's source packages: a deb-src entry for each deb entry of the system's Debian sources.
if ! apt-get source --download-only --print-uris qt6-base >/dev/null 2>&1; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/quillon-deb-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
fi

cd "$work"
apt-get source --download-only "qt6-base" >/dev/null
orig=(qt6-base_"$version"+dfsg.orig.tar.*)
[[ -f "${orig[0]}" ]] || { echo "No qt6-base $version source from apt-get source" >&2; exit 1; }
mkdir src
tar xf "${orig[0]}" -C src --strip-components=1

# This build has neither OpenGL nor Direct2D, which the windows platform plugin assumes: its
# two guards of each get the missing condition.
edit_guards() {
    local file="src/src/plugins/platforms/windows/$1"
    [[ "$(grep -cxF "$2" "$file")" -eq 2 ]] || { echo "$file: not two lines '$2'" >&2; exit 1; }
    FROM="$2" TO="$3" perl -pi -e 's/^\Q$ENV{FROM}\E$/$ENV{TO}/' "$file"
    [[ "$(grep -cxF "$3" "$file")" -eq 2 ]] || { echo "$file: edit did not apply" >&2; exit 1; }
}
edit_guards qwindowswindow.cpp '#if QT_CONFIG(dynamicgl)' \
    '#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)'
edit_guards qwindowsintegration.cpp '#if QT_CONFIG(directwrite3)' \
    '#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)'

features=()
# No tablet support either: it needs wintab.h, which Debian's source leaves out.
for feature in sql network dbus opengl vulkan printsupport concurrent xml jpeg freetype \
    fontconfig direct2d icu tabletevent system_zlib system_pcre2 system_harfbuzz system_png \
    system_doubleconversion; do
    features+=("-DFEATURE_$feature=OFF")
done
cmake -S src -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF -DFEATURE_testlib=ON "${features[@]}" \
    -DCMAKE_INSTALL_PREFIX="$work/qt6-mingw" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
if $check; then
    echo "Source fetched and patched, build configured: the kit can be made here."
    exit 0
fi

cmake --build build -j2
cmake --install build >/dev/null
rm -rf "$work/qt6-mingw/doc"
tar cJf "$archive" -C "$work" qt6-mingw
rm -rf "$kit"
mkdir -p "$(dirname "$kit")"
mv "$work/qt6-mingw" "$kit"
echo "Qt kit for Windows in $kit, packed as $archive"
