#!/usr/bin/env bash
# The real program runs a one-relay plan on its simulated bench: a 2 s cycle for 6 s ends by
# itself after three logged cycles; with the supply out of tolerance the run halts at its
# first comparison.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

e2e_store_dwords RepeatCycleSecs=2 CountdownTotalSecs=6 ViewCycles=1 PSCount=1 PS1.On=0 PS1.Off=1

# Starts the program with the given supply voltage, clicks Start and waits for the event $2.
# It runs in this shell, so a failure ends the program with the test.
run_plan() {
    printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nPS1=%s\nNOISE=0\n' "$1" >Quillon_6.ini
    rm -f Log*.csv Events*.csv
    "$program" >"$E2E_DIR/program.log" 2>&1 &
    local pid=$!
    E2E_PIDS+=("$pid")
    local window
    window="$(e2e_wait_window "Vandrel Quillon 6")"
    e2e_click_start "$window"
    e2e_wait_for 30 "event $2" e2e_has_event "$2"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

# The rows logged and PS1's Set and Read fields in each.
logged() {
    e2e_rows Log | cut -d, -f5,6 | paste -sd ' ' -
}

# The final row goes to the writer before the event that ends the run.
run_plan 5 '"Ended by time",""'
[[ "$(logged)" == "5,5 5,5 5,5" ]] || e2e_fail "a 6 s run should log three cycles: $(logged)"

# Whether the first row comes before the first comparison depends on the ticks' timing; what
# is logged before the halt shows the supply.
run_plan 6 '"Halted","PS1"'
halt="$(e2e_rows Events | grep -F '"Halted","PS1",' | sed 's/.*"Halted","PS1",//')"
[[ "$halt" == '"PS1, expected 5V, got 6V, limits 4.9V to 5.1V"' ]] ||
    e2e_fail "the halt says $halt"
[[ "$(logged) " =~ ^(5,6 )*$ ]] || e2e_fail "the faulting supply should halt the run: $(logged)"
echo "run: 2 passed, 0 failed"
