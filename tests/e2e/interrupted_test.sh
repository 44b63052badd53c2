#!/usr/bin/env bash
# The real program's run outlives the program: killed mid-run (as by a crash or a power cut)
# and started again, it offers the run, and Resume takes it to its end by time, the events
# file telling the story; ended by SIGTERM (as by a shutdown) mid-run, it writes its rows and
# the event of its end and leaves the journal marked interrupted.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

e2e_store_dwords RepeatCycleSecs=2 CountdownTotalSecs=8 ViewCycles=1 PSCount=1 PS1.On=0 PS1.Off=1
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

start_program() {
    "$program" >"$E2E_DIR/program.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
}
rows_reach() { [[ "$(e2e_rows Log | wc -l)" -ge "$1" ]]; }
journal_state() { [[ -f "$E2E_JOURNAL" ]] && jq -r .State "$E2E_JOURNAL"; }
journal_is() { [[ "$(journal_state)" == "$1" ]]; }
events() { e2e_rows Events | cut -d, -f5 | tr -d '"' | paste -sd '|' -; }

start_program
e2e_click_start "$(e2e_wait_window "Vandrel Quillon 6")"
e2e_wait_for 20 "two rows logged" rows_reach 2
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
journal_is running || e2e_fail "the journal of the killed run says '$(journal_state)'"

start_program
box="$(e2e_wait_window "Quillon_6")"
xdotool windowfocus --sync "$box"
xdotool key Return  # Resume, the box's default
e2e_wait_for 30 "the resumed run's end" e2e_has_event '"Ended by time",""'
[[ "$(events)" =~ ^Started\|Interrupted\|Resumed\ after\ interruption\|.*Ended\ by\ time(\|Report\ written)?$ ]] ||
    e2e_fail "the events file says $(events)"
last_left="$(e2e_rows Log | tail -n1 | cut -d, -f22)"
[[ "$last_left" == 0:00:02 ]] || e2e_fail "the last row leaves $last_left, not 0:00:02"
e2e_wait_for 5 "the journal closed" test ! -f "$E2E_JOURNAL"

# A shutdown mid-run: the rows and the event of the program's end are written, and the journal
# waits to be resumed.
e2e_click_start "$(e2e_wait_window "Vandrel Quillon 6")"
rows_before="$(e2e_rows Log | wc -l)"
e2e_wait_for 20 "a row of the new run" rows_reach $((rows_before + 1))
kill -TERM "$pid"
# Gone, or a zombie waiting for this shell.
program_gone() { [[ "$(ps -o stat= -p "$pid" 2>/dev/null || true)" =~ ^(Z.*)?$ ]]; }
e2e_wait_for 10 "the program's end" program_gone
ended="$(e2e_rows Events | tail -n1)"
[[ "$ended" == *'"Program ended during a run","","SIGTERM (a shutdown, a logout or a kill)"' ]] ||
    e2e_fail "the last event is $ended"
journal_is interrupted || e2e_fail "the journal after SIGTERM says '$(journal_state)'"
echo "interrupted: 2 passed, 0 failed"
