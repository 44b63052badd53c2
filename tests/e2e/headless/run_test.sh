#!/usr/bin/env bash
# quillon-run with no display at all, on the simulated bench: a plan exported, edited and
# imported, then run to its time and its report checked; a run ended by Ctrl-C opens its relays first; a halt from a
# supply out of its limits ends the run; a second copy and bad input are refused.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"

e2e_headless_setup
journal="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/run-journal.json"
printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

events() { e2e_rows Events | cut -d, -f5 | tr -d '"' | paste -sd '|' -; }
expect_exit() {
    local want="$1" got=0
    shift
    "$@" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(cat "$E2E_DIR/err")"
}

# The stored plan out, edited, and back in: PS1 closed 0..4 and PS2 1..3 of a 5 s cycle.
expect_exit 0 "$program" plan export plan.json
jq '.Cycle = "0:00:05" | .Relays[0].On = 0 | .Relays[0].Off = 4 | .Relays[1].On = 1 |
    .Relays[1].Off = 3 | .Customer = "ACME"' plan.json >edited.json
expect_exit 0 "$program" plan import edited.json 2>"$E2E_DIR/err"

# To its time, with a line per row and event as standard output is no terminal.
expect_exit 0 "$program" start --overall 0:00:10 >"$E2E_DIR/out" 2>"$E2E_DIR/err"
[[ "$(events)" == "Started|Ended by time|Report written" ]] || e2e_fail "the events say $(events)"
rows="$(e2e_rows Log | wc -l)"
((rows >= 2)) || e2e_fail "$rows log rows"
[[ "$(grep -c ' left ' "$E2E_DIR/out")" == "$rows" ]] || e2e_fail "not a line per row: $(cat "$E2E_DIR/out")"
grep -q 'Ended by time: Overall time 0:00:10' "$E2E_DIR/out" || e2e_fail "no end told: $(cat "$E2E_DIR/out")"
e2e_rows Log | head -n1 | grep -q '"ACME"' || e2e_fail "the imported plan's customer is not logged"
[[ ! -f "$journal" ]] || e2e_fail "a run ended by time left its journal"

# Its report: the PDF's text holds each relay's row, its first page is drawn, and verify finds
# the files as the report says until one byte of the log changes.
report=(Report\ *.json)
[[ -f "${report[0]}" && -f "${report[0]%.json}.pdf" ]] || e2e_fail "no report: $(ls)"
grep -q "Report written: .*${report[0]}" "$E2E_DIR/out" || e2e_fail "the report's place not told: $(cat "$E2E_DIR/out")"
pdftotext -layout "${report[0]%.json}.pdf" "$E2E_DIR/report.txt"
for relay in PS1 PS2; do
    grep -qE "^ *$relay +[0-9]+ +[0-9.]+ ?V +[0-9.]+ ?V" "$E2E_DIR/report.txt" ||
        e2e_fail "no results row of $relay: $(cat "$E2E_DIR/report.txt")"
done
grep -q 'Ended by its overall time' "$E2E_DIR/report.txt" || e2e_fail "the report says not how the run ended"
grep -qE 'Plan carried out +yes' "$E2E_DIR/report.txt" || e2e_fail "the report says not whether the plan was carried out"
pdftoppm -r 50 -png -f 1 -l 1 "${report[0]%.json}.pdf" "$E2E_DIR/page"
colours="$(identify -format '%k' "$E2E_DIR"/page*.png)"
((colours > 20)) || e2e_fail "the report's first page has $colours colours"
expect_exit 0 "$program" report verify "${report[0]}" >"$E2E_DIR/verify" 2>"$E2E_DIR/err"
grep -qx 'Log [0-9.]*\.csv: unchanged' "$E2E_DIR/verify" || e2e_fail "verify said: $(cat "$E2E_DIR/verify")"
log=(Log\ *.csv)
# The last row's last digit, made another.
at=$(($(stat -c %s "${log[0]}") - 3))
[[ "$(tail -c 3 "${log[0]}" | head -c 1)" == 9 ]] && digit=8 || digit=9
printf '%s' "$digit" | dd of="${log[0]}" bs=1 seek="$at" conv=notrunc status=none
expect_exit 6 "$program" report verify "${report[0]}" >"$E2E_DIR/verify" 2>"$E2E_DIR/err"
grep -qx 'Log [0-9.]*\.csv: CHANGED' "$E2E_DIR/verify" || e2e_fail "verify said: $(cat "$E2E_DIR/verify")"

# The plan first exported, PS1 closed 0..16 s and PS2 1..15 s, its row at second 8: a second copy
# is refused while it runs. Ctrl-C just after the row, with both relays closed for seconds to
# come: they are opened one a second before the program ends; a second Ctrl-C meanwhile is
# told how the opening goes.
rm -f Log*.csv Events*.csv
"$program" start --plan plan.json >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
pid=$!
E2E_PIDS+=("$pid")
rows_reach() { [[ "$(e2e_rows Log | wc -l)" -ge "$1" ]]; }
e2e_wait_for 30 "a row" rows_reach 1
expect_exit 3 "$program" start 2>"$E2E_DIR/err3"
grep -q 'another copy' "$E2E_DIR/err3" || e2e_fail "no word of the other copy: $(cat "$E2E_DIR/err3")"
kill -INT "$pid"
sleep 0.2
kill -INT "$pid"
got=0
wait "$pid" || got=$?
[[ "$got" == 1 ]] || e2e_fail "Ctrl-C ended the run with $got"
[[ "$(events)" == "Started|Relays opened|Ended by operator|Report written" ]] ||
    e2e_fail "the events say $(events)"
e2e_rows Events | grep -q '0xFC (PS1, PS2 closed) to 0xFF (all open)' ||
    e2e_fail "the relays were not opened: $(e2e_rows Events)"
grep -q 'still being opened' "$E2E_DIR/err" || e2e_fail "the second Ctrl-C was not told: $(cat "$E2E_DIR/err")"
grep -q 'Ended by the operator (SIGINT (Ctrl-C)); the relays are open.' "$E2E_DIR/err" ||
    e2e_fail "no end told: $(cat "$E2E_DIR/err")"

# PS2's supply at 4.5 V: the run halts at PS2's first reading and ends, from a plan file.
rm -f Log*.csv Events*.csv
printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\nPS2=4.5\n' >Quillon_6.ini
expect_exit 2 "$program" start --plan edited.json --json >"$E2E_DIR/out" 2>"$E2E_DIR/err"
e2e_has_event '"Halted","PS2"' || e2e_fail "no halt of PS2: $(events)"
jq -se 'any(.[]; .Event == "Halted" and .Relay == "PS2")' "$E2E_DIR/out" >/dev/null ||
    e2e_fail "no JSON halt: $(cat "$E2E_DIR/out")"
grep -q 'Halted: PS2, expected 5V, got 4.5V' "$E2E_DIR/err" || e2e_fail "no halt told: $(cat "$E2E_DIR/err")"

# Bad input names the field and the rule.
expect_exit 4 "$program" start --cycle soon 2>"$E2E_DIR/err"
grep -qx 'quillon-run: --cycle "soon": not a time as h:mm:ss' "$E2E_DIR/err" ||
    e2e_fail "bad input told as: $(cat "$E2E_DIR/err")"
echo "headless run: 5 passed, 0 failed"
