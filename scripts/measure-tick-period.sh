#!/usr/bin/env bash
# Tick period of the real program under Xvfb during a run whose log rows are flushed to a
# slowed disk: every data flush first waits 300 ms (a preloaded fdatasync), and the device
# library is the simulated bench noting the time of each tick's A/D scan. A one-relay plan
# with a 2 s cycle logs a row every cycle. Prints the gaps between scans over $1 seconds of
# the run (default 30); $2 may name another build of the program to compare with. With
# SLOW_DISK=0 the flushes take their own time, for a control run. Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
program="${2:-$top/build/app/quillon6}"
probe="$top/build/bench/probe"
[[ -f "$probe/libquillon_ticktimes.so" && -f "$probe/libquillon_slowsync.so" ]] ||
    { echo "build the probes first: cmake --build build --target quillon_ticktimes quillon_slowsync" >&2; exit 1; }
source "$top/tests/e2e/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

e2e_store_dwords RepeatCycleSecs=2 CountdownTotalSecs=3600 ViewCycles=1 PSCount=1 PS1.On=0 \
    PS1.Off=1 LogDivisor=1
printf '[GENERAL]\nPSMAX=1\n[DEVICES]\nLIBRARY=%s\n[SIMULATOR]\nNOISE=0\n' \
    "$probe/libquillon_ticktimes.so" >Quillon_6.ini

preload=""
[[ "${SLOW_DISK:-1}" == 0 ]] || preload="$probe/libquillon_slowsync.so"
LD_PRELOAD="$preload" "$program" >/dev/null 2>"$E2E_DIR/stderr" &
pid=$!
E2E_PIDS+=("$pid")
window="$(e2e_wait_window "Vandrel Quillon 6")"
e2e_click_start "$window"
e2e_wait_for 10 "tick times after Start" test -s tick-times.txt
first="$(wc -l <tick-times.txt)"
sleep "$seconds"  # the measured stretch of the run
kill -9 "$pid"
wait "$pid" 2>/dev/null || true

rows="$(e2e_rows Log | wc -l)"
flushes="$(grep -c 'slow fdatasync' "$E2E_DIR/stderr" || true)"
echo "program: $program; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "log rows: $rows; slowed flushes: $flushes"
tail -n +"$((first + 1))" tick-times.txt |
    awk 'NR > 1 {print ($1 - last) / 1000} {last = $1}' | sort -n |
    awk '{gap[NR] = $1} END {
        n = NR; over = 0
        for (i = 1; i <= n; i++) if (gap[i] > 17) over++
        printf "tick periods: %d; median %.2f ms, p99 %.2f ms, p99.9 %.2f ms, max %.2f ms; over 17 ms: %d\n",
            n, gap[int(n * 0.5) + 1], gap[int(n * 0.99) + 1], gap[int(n * 0.999) + 1], gap[n], over
    }'
