#!/usr/bin/env bash
# Runs cross-built Windows console programs under wine64, without a display.
#
#   wine-run.sh --start SESSION [X-DISPLAY]
#                                 make a fresh wine prefix in a temporary folder and note it
#                                 in the file SESSION (the first start takes about 10 s); its
#                                 windows go to X-DISPLAY, without it there are none
#   wine-run.sh --session SESSION PROGRAM.exe [ARGS...]
#                                 run PROGRAM in that prefix; exits with its exit code
#   wine-run.sh --stop SESSION    end its wineserver and remove the prefix
#   wine-run.sh PROGRAM.exe [ARGS...]
#                                 run PROGRAM in a prefix of its own, removed afterwards
#
# CTest starts one session before the Windows tests and stops it after them, so the prefix is
# made once per test run. The mingw runtime DLLs must sit beside PROGRAM (the build puts them
# there).
set -euo pipefail

wine=/usr/lib/wine/wine64
# Debian's wineserver wrapper adds -p0 (end with the last program): call the server itself.
wineserver=/usr/lib/wine/wineserver64

export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or HTML, and their installers would ask. No
# winedbg either: on a crash it would end the program with exit code 0, a pass; without it
# the exception code's low byte is the exit code (5 for an access violation).
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

fail() {
    echo "wine-run.sh: $*" >&2
    exit 2
}

[[ -x "$wine" ]] || fail "no $wine: run scripts/setup.sh --test"

# Makes a prefix in a new temporary folder, starts a wineserver that stays until stopped
# (tests then share one server instead of each starting its own) and prints the folder.
# The desktop process that wineboot starts keeps the X display ($1, or none) for every later
# program of the prefix: a window program started there with a display of its own gets no
# window at all.
make_prefix() {
    local prefix boot_env=()
    [[ -n "${1:-}" ]] && boot_env=(DISPLAY="$1")
    prefix="$(mktemp -d "${TMPDIR:-/tmp}/quillon-wine.XXXXXX")"
    # Its output away from ours: a caller such as CTest reads our output until every holder
    # of it has ended, and the server stays on.
    WINEPREFIX="$prefix" "$wineserver" --persistent </dev/null >/dev/null 2>&1
    # wineboot complains that 64-bit wine has no 32-bit rundll32; only a failure matters.
    if ! env "${boot_env[@]}" WINEPREFIX="$prefix" "$wine" wineboot --init >"$prefix.log" 2>&1; then
        cat "$prefix.log" >&2
        remove_prefix "$prefix"
        rm -f "$prefix.log"
        fail "could not make a wine prefix"
    fi
    rm -f "$prefix.log"
    echo "$prefix"
}

remove_prefix() {
    local prefix="$1"
    [[ -d "$prefix" ]] || return 0
    WINEPREFIX="$prefix" "$wineserver" --kill 2>/dev/null || true
    WINEPREFIX="$prefix" "$wineserver" --wait 2>/dev/null || true
    rm -rf "$prefix"
}

session_prefix() {
    local prefix
    prefix="$(cat "$1" 2>/dev/null)" || return 1
    [[ -n "$prefix" && -d "$prefix" ]] && echo "$prefix"
}

case "${1:-}" in
--start)
    [[ $# -eq 2 || $# -eq 3 ]] || fail "usage: --start SESSION [X-DISPLAY]"
    if old="$(session_prefix "$2")"; then
        remove_prefix "$old"
    fi
    make_prefix "${3:-}" >"$2"
    ;;
--stop)
    [[ $# -eq 2 ]] || fail "usage: --stop SESSION"
    if prefix="$(session_prefix "$2")"; then
        remove_prefix "$prefix"
    fi
    rm -f "$2"
    ;;
--session)
    [[ $# -ge 3 ]] || fail "usage: --session SESSION PROGRAM [ARGS...]"
    prefix="$(session_prefix "$2")" || fail "no wine prefix in $2: start one with --start $2"
    shift 2
    WINEPREFIX="$prefix" exec "$wine" "$@"
    ;;
"" | -*)
    fail "usage: wine-run.sh [--session SESSION] PROGRAM [ARGS...] | --start SESSION [X-DISPLAY] | --stop SESSION"
    ;;
*)
    prefix="$(make_prefix)"
    trap 'remove_prefix "$prefix"' EXIT
    status=0
    WINEPREFIX="$prefix" "$wine" "$@" || status=$?
    exit "$status"
    ;;
esac
