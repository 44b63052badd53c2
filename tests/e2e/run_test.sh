#!/usr/bin/env bash
# The real program runs a one-relay plan on its simulated bench: a 2 s cycle for 6 s ends by
# itself after three logged cycles; with the supply out of tolerance the run halts at its
# first comparison.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

store="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0"
mkdir -p "$store"
dword() { printf '"%s": {"type": "REG_DWORD", "data": %s}' "$1" "$2"; }
cat >"$store/settings.json" <<JSON
{ $(dword RepeatCycleSecs 2), $(dword CountdownTotalSecs 6), $(dword ViewCycles 1),
  $(dword PSCount 1), $(dword PS1.On 0), $(dword PS1.Off 1) }
JSON

# Data rows of the day's log so far.
rows() {
    local log
    log="$(ls Log*.csv 2>/dev/null | head -n1 || true)"
    if [[ -n "$log" ]]; then tail -n +2 "$log" | wc -l; else echo 0; fi
}

# Starts the program with the given supply voltage and clicks Start. Once the first row is
# logged (half a second into the run) it prints the rows after $2 more seconds, after $3
# further seconds, and the Set and Read fields of PS1 in the last row.
run_plan() {
    printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nPS1=%s\nNOISE=0\n' "$1" >Quillon_6.ini
    rm -f Log*.csv
    "$program" >"$E2E_DIR/program.log" 2>&1 &
    local pid=$!
    E2E_PIDS+=("$pid")
    local window i first second
    window="$(e2e_wait_window "Vandrel Quillon 6")" || e2e_fail "no main window"
    sleep 1  # the plan checks settle within a few timer ticks
    xdotool mousemove --window "$window" 740 244 click 1  # Start
    for i in $(seq 100); do
        [[ "$(rows)" -gt 0 ]] && break
        sleep 0.05
    done
    [[ "$(rows)" -gt 0 ]] || e2e_fail "no row was logged after Start"
    sleep "$2"
    first="$(rows)"
    sleep "$3"
    second="$(rows)"
    echo "$first $second $(tail -n1 Log*.csv | cut -d, -f5,6)"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

result="$(run_plan 5 7 3)"
[[ "$result" == "3 3 5,5"* ]] || e2e_fail "a 6 s run should log three cycles and stop: $result"

result="$(run_plan 6 1 3)"
[[ "$result" == "1 1 5,6"* ]] || e2e_fail "a faulting supply should halt after one row: $result"
echo "run: 2 passed, 0 failed"
