#!/usr/bin/env bash
# The broker stopped in the middle of a run and started again: the run goes on to its time,
# the events of the outage reach a subscriber in order once the broker is back, the lost link
# and its return are each told once; a bench killed shows as offline within its keep-alive.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/broker_lib.sh"

e2e_headless_setup
lab_broker_files
lab_broker_start
events() { e2e_rows Events | cut -d, -f5 | tr -d '"' | paste -sd '|' -; }
state_is() { lab_retained quillon/bench-1/status | lab_json_is ".State == \"$1\""; }
# A subscriber whose session the broker keeps over its restart (its messages too, at QoS 1).
subscribe_kept() {
    mosquitto_sub -h 127.0.0.1 -p "$LAB_PORT" -u viewer -P viewer-pw -q 1 -c -i kept-viewer \
        -v -t 'quillon/bench-1/event' >>"$E2E_DIR/sub" 2>/dev/null &
    SUB=$!
    E2E_PIDS+=("$SUB")
}

{
    printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n'
    lab_ini bench-1
} >Quillon_6.ini
lab_short_plan "$program"
subscribe_kept
"$program" start --plan plan.json --overall 0:00:16 >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run=$!
E2E_PIDS+=("$run")
e2e_wait_for 20 "the bench running on the broker" state_is running

# Down for a few seconds, in which the relays switch and their events are kept.
kill "$SUB"
lab_broker_stop
sleep 5
lab_broker_start
subscribe_kept
code=0
wait "$run" || code=$?
[[ "$code" == 0 ]] || e2e_fail "the run ended with $code: $(cat "$E2E_DIR/err")"
e2e_has_event '"Ended by time",""' || e2e_fail "the run did not go to its time: $(events)"
[[ "$(e2e_rows Events | grep -c '"Lab link lost"')" == 1 &&
    "$(e2e_rows Events | grep -c '"Lab link back"')" == 1 ]] ||
    e2e_fail "the outage not told once each way: $(events)"
# Every row of the events file but the last (its own event may follow the bench's farewell)
# reached the subscriber, in order.
e2e_wait_for 20 "the run's end at the subscriber" grep -q '"Event": "Ended by time"' "$E2E_DIR/sub"
# A message the broker did not confirm before the outage may come twice (at least once).
sent="$(lab_payloads quillon/bench-1/event "$E2E_DIR/sub" | jq -c '[.Time, .Event, .Detail]' |
    awk '!seen[$0]++' | jq -r '.[1]' | paste -sd '|' -)"
written="$(events)"
[[ "$sent" == "${written%|Report written}"* && "$sent" == *"|Lab link lost|"* ]] ||
    e2e_fail "events sent: $sent; in the file: $written"
log_rows="$(e2e_rows Log | wc -l)"
((log_rows == 4)) || e2e_fail "$log_rows log rows in a run of 16 s with a row each 4 s"

# A bench that dies leaves the broker's last will.
"$program" start --plan plan.json --overall 1:00:00 >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run=$!
E2E_PIDS+=("$run")
e2e_wait_for 20 "the bench running on the broker" state_is running
kill -9 "$run"
e2e_wait_for 30 "the bench offline after its kill" state_is offline
