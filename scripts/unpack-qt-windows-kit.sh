#!/usr/bin/env bash
# Unpacks the Qt kit for Windows where the test command looks for it,
# ${XDG_CACHE_HOME:-~/.cache}/quillon/qt6-mingw, unless that very archive is unpacked there
# (or, with no archive at hand, some kit is).
#   unpack-qt-windows-kit.sh [ARCHIVE]   (default ../shared/windows/qt6-mingw-6.4.2.tar.xz,
#                                         beside the repository)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
archive="${1:-$top/../shared/windows/qt6-mingw-6.4.2.tar.xz}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillon"
if [[ ! -f "$archive" ]]; then
    # A clone away from the shared folder still has the kit unpacked before, if any.
    if [[ -f "$cache/qt6-mingw.sha256" && -d "$cache/qt6-mingw" ]]; then
        echo "No Qt kit archive at $archive; using the kit unpacked in $cache/qt6-mingw" >&2
        exit 0
    fi
    echo "No Qt kit archive at $archive" >&2
    exit 1
fi

sum="$(sha256sum <"$archive")"
if [[ -f "$cache/qt6-mingw.sha256" && "$(cat "$cache/qt6-mingw.sha256")" == "$sum" &&
    -d "$cache/qt6-mingw" ]]; then
    exit 0
fi
# Unpacked beside and then moved, so an interrupted unpack never looks like a kit.
mkdir -p "$cache"
rm -rf "$cache/qt6-mingw" "$cache/qt6-mingw.sha256" "$cache/unpacking"
mkdir "$cache/unpacking"
tar xJf "$archive" -C "$cache/unpacking"
mv "$cache/unpacking/qt6-mingw" "$cache/qt6-mingw"
rmdir "$cache/unpacking"
echo "$sum" >"$cache/qt6-mingw.sha256"
