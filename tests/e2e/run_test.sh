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

# Data rows of the day's log so far.
rows() {
    local log
    log="$(ls Log*.csv 2>/dev/null | head -n1 || true)"
    if [[ -n "$log" ]]; then tail -n +2 "$log" | wc -l; else echo 0; fi
}

rows_reach() {
    [[ "$(rows)" -ge "$1" ]]
}

# Starts the program with the given supply voltage and clicks Start. Once $2 rows are logged
# it watches 4 s more, then sets result to the rows and the Set and Read fields of PS1 in the
# last row. It runs in this shell, so a failure ends the program with the test.
run_plan() {
    printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nPS1=%s\nNOISE=0\n' "$1" >Quillon_6.ini
    rm -f Log*.csv
    "$program" >"$E2E_DIR/program.log" 2>&1 &
    local pid=$!
    E2E_PIDS+=("$pid")
    local window
    window="$(e2e_wait_window "Vandrel Quillon 6")"
    e2e_click_start "$window"
    e2e_wait_for 5 "row logged after Start" rows_reach 1
    # A row each 2 s of the run: the third comes 4 s after the first.
    e2e_wait_for 7 "$2 logged rows" rows_reach "$2"
    # The watch is the test: a run that failed to stop would log its next row within 2 s.
    sleep 4
    result="$(rows) $(tail -n1 Log*.csv | cut -d, -f5,6)"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

run_plan 5 3
[[ "$result" == "3 5,5"* ]] || e2e_fail "a 6 s run should log three cycles and stop: $result"

run_plan 6 1
[[ "$result" == "1 5,6"* ]] || e2e_fail "a faulting supply should halt after one row: $result"
echo "run: 2 passed, 0 failed"
