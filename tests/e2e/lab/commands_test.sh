#!/usr/bin/env bash
# The lab's commands, guarded: a viewer's end is refused by the broker, an operator's pause and
# end are done and told in the events file with who sent them, what would close a relay is
# refused by the bench, and a bench with Commands=off takes none.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/broker_lib.sh"

e2e_headless_setup
lab_broker_files
lab_broker_start

command() {
    local user="$1" body="$2"
    mosquitto_pub -h 127.0.0.1 -p "$LAB_PORT" -u "$user" -P "$user-pw" -q 1 \
        -t quillon/bench-1/command -m "$body"
}
state_is() { lab_retained quillon/bench-1/status | lab_json_is ".State == \"$1\""; }
running() { state_is running; }
replied() { lab_payloads quillon/bench-1/reply "$E2E_DIR/sub" | jq -c --arg id "$1" 'select(.Id == $id)' | grep .; }

# A long run that takes commands; a pause holds it, whatever --on-halt says of faults.
{
    printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n'
    lab_ini bench-1 Commands=on
} >Quillon_6.ini
lab_subscribe 'quillon/bench-1/reply' "$E2E_DIR/sub"
"$program" start --overall 1:00:00 >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run=$!
E2E_PIDS+=("$run")
e2e_wait_for 20 "the bench running on the broker" running

# The broker keeps a viewer from the command topic: nothing reaches the bench.
command viewer '{"Command": "end", "Id": "v1", "By": "viewer"}'
command operator '{"Command": "start", "Id": "o0", "By": "ann"}'
e2e_wait_for 10 "the refusal of start" replied o0 >/dev/null
replied o0 | jq -e '.Result == "refused" and (.Reason | test("pause or end"))' >/dev/null ||
    e2e_fail "start was not refused: $(replied o0)"
! replied v1 >/dev/null || e2e_fail "the bench answered a viewer's command"
running || e2e_fail "the run did not go on after a viewer's end"

command operator '{"Command": "pause", "Id": "o1", "By": "ann@lab"}'
e2e_wait_for 10 "the pause's reply" replied o1 >/dev/null
replied o1 | jq -e '.Result == "done"' >/dev/null || e2e_fail "pause: $(replied o1)"
e2e_wait_for 10 "the paused status" state_is paused
e2e_wait_for 10 "the pause told" grep -q "^Paused. The relays are open" "$E2E_DIR/err"
command operator '{"Command": "pause", "Id": "o2", "By": "ann@lab"}'
e2e_wait_for 10 "the second pause's reply" replied o2 >/dev/null
replied o2 | jq -e '.Result == "refused" and .Reason == "the run is halted already"' >/dev/null ||
    e2e_fail "a second pause: $(replied o2)"

command operator '{"Command": "end", "Id": "o3", "By": "ann@lab"}'
code=0
wait "$run" || code=$?
[[ "$code" == 1 ]] || e2e_fail "the run ended with $code, not as the operator ended it: $(cat "$E2E_DIR/err")"
replied o3 | jq -e '.Result == "done"' >/dev/null || e2e_fail "end: $(replied o3)"
e2e_has_event '"Ended by operator",""' || e2e_fail "the run did not end by the operator: $(e2e_rows Events)"
for told in 'a command (o0): refused, Command must be pause or end' 'pause by ann@lab (o1)' \
    'pause by ann@lab (o2): refused, the run is halted already' 'end by ann@lab (o3)'; do
    e2e_rows Events | grep '"Lab command"' | grep -qF "$told" ||
        e2e_fail "not told: $told; the events: $(e2e_rows Events | grep 'Lab command')"
done

# Commands=off: the bench does not listen.
sed -i '/^Commands=on$/d' Quillon_6.ini
lab_short_plan "$program"
"$program" start --plan plan.json --overall 0:00:06 >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run=$!
E2E_PIDS+=("$run")
e2e_wait_for 20 "the bench running on the broker" running
command operator '{"Command": "end", "Id": "o4", "By": "ann"}'
wait "$run" || e2e_fail "the run ended with $?: $(cat "$E2E_DIR/err")"
! replied o4 >/dev/null || e2e_fail "a bench without commands answered"
e2e_rows Events | tail -n 3 | grep -q '"Ended by time"' || e2e_fail "a bench without commands took an end"
