# Windows programs under wine on the private X server of lib.sh. Source lib.sh, then this;
# call e2e_setup, then e2e_wine_setup.

# Makes a fresh wine prefix for this test (about 10 s) whose windows go to the X server,
# removed with the test's folders.
e2e_wine_setup() {
    E2E_WINE_RUN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/wine-run.sh"
    E2E_WINE_SESSION="$E2E_DIR/wine-session"
    trap 'e2e_wine_cleanup; e2e_cleanup' EXIT
    "$E2E_WINE_RUN" --start "$E2E_WINE_SESSION" "$DISPLAY" || e2e_fail "no wine prefix"
    E2E_WINE_PREFIX="$(cat "$E2E_WINE_SESSION")"
}

e2e_wine_cleanup() {
    "$E2E_WINE_RUN" --stop "$E2E_WINE_SESSION" 2>/dev/null || true
}

# Starts Windows program $1 (its DLLs beside it) with the arguments after $2 under wine on the
# X server, from the current folder, and waits for its window titled exactly $2: up to
# E2E_WINE_SECONDS (default 60; a small Qt window shows in 2-3 s here, on a busy machine).
# Sets E2E_WINE_WINDOW to the window's id; the program's pid is the last of E2E_PIDS. Call it
# directly, not in $(...), so that both stay set.
e2e_wine_start() {
    local program="$1" title="$2"
    shift 2
    # As scripts/wine-run.sh runs programs, but on the display and without QT_QPA_PLATFORM,
    # which lib.sh sets to xcb: Qt for Windows has no such plugin.
    WINEPREFIX="$E2E_WINE_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
        env -u QT_QPA_PLATFORM /usr/lib/wine/wine64 "$program" "$@" >"$E2E_DIR/wine.log" 2>&1 &
    E2E_PIDS+=($!)
    E2E_WINE_WINDOW="$(e2e_wait_window "$title" "${E2E_WINE_SECONDS:-60}")" ||
        e2e_fail "no window '$title' from $program under wine: $(tail -n 5 "$E2E_DIR/wine.log")"
}
