#!/usr/bin/env bash
# CPU use of the real program under Xvfb on its simulated bench: idle with a valid plan, then
# during a run, each over $1 seconds (default 30), with $2 relays in use (1 to 8, default 8).
# With a settings file as $3 the program starts from it, and only idle is measured: stored
# settings may keep Start disabled. Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
relays="${2:-8}"
settings="${3:-}"
source "$top/tests/e2e/lib.sh"
e2e_setup
cd "$E2E_DIR/work"
# With no stored settings the relay count follows the INI file's limit.
printf '[GENERAL]
PSMAX=%s
' "$relays" >Quillon_6.ini
if [[ -n "$settings" ]]; then
    mkdir -p "$(dirname "$E2E_SETTINGS")"
    cp "$settings" "$E2E_SETTINGS"
fi

"$top/build/app/quillon6" >/dev/null 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
window="$(e2e_wait_window "Vandrel Quillon 6")"

# CPU ticks the program has used so far.
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$pid/stat"
}

# Percent of one core the program used over the given seconds.
cpu_percent() {
    local ticks before after
    ticks="$(getconf CLK_TCK)"
    before="$(cpu_ticks)"
    sleep "$1"  # the sampling interval
    after="$(cpu_ticks)"
    awk -v d="$((after - before))" -v t="$ticks" -v s="$1" 'BEGIN {printf "%.2f", 100 * d / t / s}'
}

# True when the program used no CPU over half a second: its start-up work is done.
start_up_done() {
    local before
    before="$(cpu_ticks)"
    sleep 0.5  # the sampling interval
    [[ "$(cpu_ticks)" -eq "$before" ]]
}

# Wake-ups of the program's main thread so far.
wake_ups() {
    awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"
}

# True when the program woke at least 10 times in a quarter of a second: the run's 15 ms tick
# wakes it about 16 times in that, an idle window not at all.
run_ticking() {
    local before
    before="$(wake_ups)"
    sleep 0.25  # the sampling interval
    (($(wake_ups) - before >= 10))
}

e2e_wait_for 20 "quiet half second after start-up" start_up_done
echo "idle: $(cpu_percent "$seconds")% of one core over ${seconds}s, $relays relays"
[[ -z "$settings" ]] || exit 0
e2e_click_start "$window"
e2e_wait_for 5 "ticking run after Start" run_ticking
echo "run:  $(cpu_percent "$seconds")% of one core over ${seconds}s, $relays relays"
# The log's first row falls due within the first cycle: proof that the run was running.
compgen -G "Log*.csv" >/dev/null || e2e_fail "the run did not start"
