#!/usr/bin/env bash
# Unpacks the kits for Windows where the Windows build looks for them,
# ${XDG_CACHE_HOME:-~/.cache}/quillon/<kit>, unless that very archive is unpacked there (or,
# with no archive at hand, some kit is): Qt 6, libmosquitto with OpenSSL, libcurl with SQLite.
#   unpack-windows-kits.sh [FOLDER]   (default ../shared/windows beside the repository)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$top/../shared/windows}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillon"

# unpack KIT ARCHIVE: the archive holds the one folder KIT.
unpack() {
    local kit="$1" archive="$folder/$2"
    if [[ ! -f "$archive" ]]; then
        # A clone away from the shared folder still has the kit unpacked before, if any.
        if [[ -f "$cache/$kit.sha256" && -d "$cache/$kit" ]]; then
            echo "No kit archive at $archive; using the kit unpacked in $cache/$kit" >&2
            return 0
        fi
        echo "No kit archive at $archive" >&2
        return 1
    fi
    local sum
    sum="$(sha256sum <"$archive")"
    if [[ -f "$cache/$kit.sha256" && "$(cat "$cache/$kit.sha256")" == "$sum" &&
        -d "$cache/$kit" ]]; then
        return 0
    fi
    # Unpacked beside and then moved, so an interrupted unpack never looks like a kit.
    mkdir -p "$cache"
    rm -rf "${cache:?}/$kit" "$cache/$kit.sha256" "$cache/unpacking"
    mkdir "$cache/unpacking"
    tar xJf "$archive" -C "$cache/unpacking"
    mv "$cache/unpacking/$kit" "$cache/$kit"
    rmdir "$cache/unpacking"
    echo "$sum" >"$cache/$kit.sha256"
}

unpack qt6-mingw qt6-mingw-6.4.2.tar.xz
unpack mosquitto-mingw mosquitto-mingw-2.0.11.tar.xz
unpack curl-sqlite-mingw curl-sqlite-mingw-7.88.1-3.40.1.tar.xz
