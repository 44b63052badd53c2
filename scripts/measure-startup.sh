#!/usr/bin/env bash
# Time to first window and peak memory of the program and of a minimal Qt Widgets program,
# started the same way under Xvfb. Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
source "$top/tests/e2e/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

# Prints "milliseconds-to-window peak-RSS-kB" for one start of $1 whose window is titled $2.
measure() {
    local start end pid id
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until id="$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1)" && [[ -n "$id" ]]; do
        sleep 0.005
    done
    end=$(date +%s%N)
    sleep 1
    echo "$(((end - start) / 1000000)) $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$XDG_CONFIG_HOME"/* "$E2E_DIR/work"/*
}

for run in 1 2 3 4 5; do
    echo "quillon6 $(measure "$top/build/app/quillon6" "Vandrel Quillon 6")"
    echo "minimal  $(measure "$top/build/bench/minimal_qt_window" "Minimal Qt Window")"
done
