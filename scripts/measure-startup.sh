#!/usr/bin/env bash
# Time to first window and peak memory of the program and of a minimal Qt Widgets program,
# started the same way under Xvfb. Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/tests/e2e/lib.sh"
e2e_setup
cd "$E2E_DIR/work"
# The time to the window is only as fine as the polling.
E2E_POLL=0.005

# Sets result to "milliseconds-to-window peak-RSS-kB" for one start of $1 whose window is
# titled $2. It runs in this shell, so a window that never shows ends the script.
measure() {
    local start end pid
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_wait_window "$2" >/dev/null
    end=$(date +%s%N)
    sleep 1  # the peak memory is taken over the first second of the shown window
    result="$(((end - start) / 1000000)) $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$XDG_CONFIG_HOME"/* "$E2E_DIR/work"/*
}

for run in 1 2 3 4 5; do
    measure "$top/build/app/quillon6" "Vandrel Quillon 6"
    echo "quillon6 $result"
    measure "$top/build/bench/minimal_qt_window" "Minimal Qt Window"
    echo "minimal  $result"
done
