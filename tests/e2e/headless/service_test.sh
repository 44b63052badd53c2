#!/usr/bin/env bash
# quillon-run as the example service unit runs it, on the simulated bench: `start
# --resume-or-start` starts the stored plan, a shutdown's SIGTERM interrupts it with the run
# left in its journal (code 9), and the same command at the next boot goes on with it to its
# end, its plan stored again, one run from start to report.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"

unit="$(cd "$(dirname "$0")/../../../packaging/linux" && pwd)/quillon-run.service"
e2e_headless_setup
journal="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/run-journal.json"
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

# The unit's own command and the exit code it takes for an interruption.
command="$(sed -n 's|^ExecStart=/usr/bin/quillon-run ||p' "$unit")"
[[ "$command" == "start --resume-or-start" ]] || e2e_fail "the unit runs quillon-run $command"
grep -qx 'SuccessExitStatus=9' "$unit" || e2e_fail "the unit takes no interruption as success"

# PS1 closed 0..1 s of a 2 s cycle, for 12 s.
"$program" plan export plan.json
jq '.Cycle = "0:00:02" | .Overall = "0:00:12" | .Relays[0].On = 0 | .Relays[0].Off = 1' \
    plan.json >service.json
"$program" plan import service.json

rows_reach() { [[ "$(e2e_rows Log | wc -l)" -ge "$1" ]]; }
# shellcheck disable=SC2086
"$program" $command >"$E2E_DIR/out1" 2>"$E2E_DIR/err1" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_for 20 "a row" rows_reach 2
kill -TERM "$pid"
got=0
wait "$pid" || got=$?
[[ "$got" == 9 ]] || e2e_fail "SIGTERM ended the service with $got: $(cat "$E2E_DIR/err1")"
grep -q 'Interrupted (SIGTERM' "$E2E_DIR/err1" || e2e_fail "no interruption told: $(cat "$E2E_DIR/err1")"
jq -e '.State == "interrupted"' "$journal" >/dev/null || e2e_fail "the journal says $(jq .State "$journal")"

# Meanwhile another plan is stored; going on with the run brings its own plan back, stored.
jq '.Cycle = "0:00:03"' service.json >other.json
"$program" plan import other.json

# The next boot: the same command goes on with the run, to its end.
got=0
# shellcheck disable=SC2086
"$program" $command >"$E2E_DIR/out2" 2>"$E2E_DIR/err2" || got=$?
[[ "$got" == 0 ]] || e2e_fail "the resumed run ended with $got: $(cat "$E2E_DIR/err2")"
grep -q 'Resumed after interruption' "$E2E_DIR/out2" || e2e_fail "the run did not go on: $(cat "$E2E_DIR/out2")"
grep -q 'Ended by time' "$E2E_DIR/out2" || e2e_fail "the run did not end by time: $(cat "$E2E_DIR/out2")"
[[ ! -f "$journal" ]] || e2e_fail "the ended run left its journal"
"$program" plan export stored.json
[[ "$(jq -r .Cycle stored.json)" == 0:00:02 ]] ||
    e2e_fail "the run's plan is not stored again: its cycle is $(jq -r .Cycle stored.json)"
report=(Report\ *.json)
[[ "${#report[@]}" == 1 && -f "${report[0]}" ]] || e2e_fail "not one report: $(ls)"
jq -e '.HowEnded == "time" and .PlanCarriedOut' "${report[0]}" >/dev/null ||
    e2e_fail "the report says $(jq -c '{HowEnded, PlanCarriedOut}' "${report[0]}")"
echo "service: 1 passed, 0 failed"
