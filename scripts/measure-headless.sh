#!/usr/bin/env bash
# CPU use and peak memory of quillon-run during a run on its simulated bench, without a
# display: $2 relays in use (1 to 8, default 8), CPU over $1 seconds (default 30) once the run
# ticks, the peak resident memory (VmHWM) at the end; $3, a file of further lines for the INI
# file (a [LAB] section, say). Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
relays="${2:-8}"
extra="$(cat "${3:-/dev/null}")"
source "$top/tests/e2e/lib.sh"
e2e_headless_setup
printf '[GENERAL]\nPSMAX=%s\n%s\n' "$relays" "$extra" >Quillon_6.ini

# Long enough to outlast the measurement; plain lines to a file, as from a service.
"$top/build/app/headless/quillon-run" start --relays "$relays" --overall 10:00:00 \
    >"$E2E_DIR/out" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")

cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$pid/stat"
}
started() { grep -q ' Started: ' "$E2E_DIR/out"; }
e2e_wait_for 10 "the run's start" started
sleep 1  # past the start's own work
ticks="$(getconf CLK_TCK)"
before="$(cpu_ticks)"
sleep "$seconds"  # the sampling interval
after="$(cpu_ticks)"
awk -v d="$((after - before))" -v t="$ticks" -v s="$seconds" -v r="$relays" \
    'BEGIN {printf "run:  %.2f%% of one core over %ss, %s relays\n", 100 * d / t / s, s, r}'
awk '/^VmHWM/ {printf "peak memory: %.1f MB resident (VmHWM)\n", $2 / 1024}' "/proc/$pid/status"
kill -INT "$pid"
wait "$pid" || true
grep -q 'Ended by operator' "$E2E_DIR/out" || e2e_fail "the run did not end as End does"
