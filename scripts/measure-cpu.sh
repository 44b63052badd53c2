#!/usr/bin/env bash
# CPU use of the real program under Xvfb on its simulated bench: idle with a valid plan, then
# during a run, each over $1 seconds (default 30), with $2 relays in use (1 to 8, default 8).
# Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
relays="${2:-8}"
source "$top/tests/e2e/lib.sh"
e2e_setup
cd "$E2E_DIR/work"
# With no stored settings the relay count follows the INI file's limit.
printf '[GENERAL]\nPSMAX=%s\n' "$relays" >Quillon_6.ini

"$top/build/app/quillon6" >/dev/null 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
window="$(e2e_wait_window "Vandrel Quillon 6")" || e2e_fail "no main window"
sleep 2

# Percent of one core the program used over the given seconds.
cpu_percent() {
    local ticks before after
    ticks="$(getconf CLK_TCK)"
    before="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
    sleep "$1"
    after="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
    awk -v d="$((after - before))" -v t="$ticks" -v s="$1" 'BEGIN {printf "%.2f", 100 * d / t / s}'
}

echo "idle: $(cpu_percent "$seconds")% of one core over ${seconds}s, $relays relays"
xdotool mousemove --window "$window" 740 244 click 1  # Start
sleep 1
echo "run:  $(cpu_percent "$seconds")% of one core over ${seconds}s, $relays relays"
# The log's first row falls due within the first cycle: proof that the run was running.
compgen -G "Log*.csv" >/dev/null || e2e_fail "the run did not start"
