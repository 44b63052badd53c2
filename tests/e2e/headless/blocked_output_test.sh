#!/usr/bin/env bash
# quillon-run writing into a pipe that nobody reads, as a paused pager leaves it: the run goes
# on, a row every cycle in its log; once the pipe is read, every line comes out in order. A
# pipe that stays full to the end keeps the program from ending for a few seconds only, and
# standard error says what was not written.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"

e2e_headless_setup
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

# One relay closed for the first second of a 2 s cycle: a log row every 2 s.
"$program" plan export plan.json
jq '.Cycle = "0:00:02" | .LogEvery = 1 | .Relays = [.Relays[0] | .On = 0 | .Off = 1]' \
    plan.json >fast.json

# A FIFO held open for reading and never read, filled until a write would wait: the program's
# first line already finds it full.
fifo="$E2E_DIR/out.fifo"
mkfifo "$fifo"
exec {held}<>"$fifo"
dd if=/dev/zero of="$fifo" bs=4096 oflag=nonblock status=none 2>/dev/null || true
rows_reach() { [[ "$(e2e_rows Log | wc -l)" -ge "$1" ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Rows go on into the log while standard output stays full.
"$program" start --plan fast.json --overall 0:01:00 >"$fifo" 2>"$E2E_DIR/err" {held}<&- &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_for 30 "fourth log row while standard output is blocked" rows_reach 4
# Read at last: what waited comes out, then the rest of the run; Ctrl-C ends it. The reader's
# end of the file comes once the program, the last to hold the FIFO open for writing, is gone.
tr -d '\0' <"$fifo" >"$E2E_DIR/out" {held}<&- &
reader=$!
E2E_PIDS+=("$reader")
exec {held}<&-
kill -INT "$pid"
e2e_wait_for 30 "end of the run" ended "$pid"
got=0
wait "$pid" || got=$?
[[ "$got" == 1 ]] || e2e_fail "Ctrl-C ended the run with $got: $(cat "$E2E_DIR/err")"
e2e_wait_for 10 "end of the pipe's reading" ended "$reader"
rows="$(e2e_rows Log | wc -l)"
[[ "$(grep -c ' left ' "$E2E_DIR/out")" == "$rows" ]] ||
    e2e_fail "not a line per each of $rows rows: $(cat "$E2E_DIR/out")"
head -n1 "$E2E_DIR/out" | grep -q ' Started: ' || e2e_fail "not Started first: $(cat "$E2E_DIR/out")"
grep -q ' Ended by operator: ' "$E2E_DIR/out" || e2e_fail "no end: $(cat "$E2E_DIR/out")"
grep -q 'Ended by the operator (SIGINT (Ctrl-C)); the relays are open.' "$E2E_DIR/err" ||
    e2e_fail "no end told: $(cat "$E2E_DIR/err")"

# Standard output full to the end: the program ends all the same, and says so on standard error
# with the notes that waited behind it.
rm -f Log*.csv Events*.csv
exec {held}<>"$fifo"
dd if=/dev/zero of="$fifo" bs=4096 oflag=nonblock status=none 2>/dev/null || true
"$program" start --plan fast.json --overall 0:00:04 >"$fifo" 2>"$E2E_DIR/err" {held}<&- &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_for 40 "end of a run whose standard output stays blocked" ended "$pid"
got=0
wait "$pid" || got=$?
[[ "$got" == 0 ]] || e2e_fail "the run ended with $got: $(cat "$E2E_DIR/err")"
grep -qx 'quillon-run: Ended by time.' "$E2E_DIR/err" || e2e_fail "no end told: $(cat "$E2E_DIR/err")"
grep -qE '^quillon-run: standard output stayed blocked at the end: [0-9]+ lines were not written$' \
    "$E2E_DIR/err" || e2e_fail "the blocked output not told: $(cat "$E2E_DIR/err")"
exec {held}<&-
echo "headless blocked output: 2 passed, 0 failed"
