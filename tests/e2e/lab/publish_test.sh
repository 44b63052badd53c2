#!/usr/bin/env bash
# quillon-run on the lab's broker (TLS, passwords, ACL): the retained status through a run and
# a halt, readings once a second, every event in order, the report at the end and offline after
# it; a wrong password, a certificate of another CA and a password file others may read leave
# the run as it is and say why.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/broker_lib.sh"

e2e_headless_setup
lab_broker_files
lab_broker_start
expect_exit() {
    local want="$1" got=0
    shift
    "$@" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(cat "$E2E_DIR/err")"
}
events() { e2e_rows Events | cut -d, -f5 | tr -d '"' | paste -sd '|' -; }
states() { lab_payloads quillon/bench-1/status "$1" | jq -r .State | uniq | paste -sd '|' -; }

# A run to its time, watched from its start.
{
    printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n'
    lab_ini bench-1
} >Quillon_6.ini
lab_short_plan "$program"
lab_subscribe 'quillon/bench-1/#' "$E2E_DIR/sub1"
sleep 0.5
expect_exit 0 "$program" start --plan plan.json --overall 0:00:05 >"$E2E_DIR/out" 2>"$E2E_DIR/err"
e2e_wait_for 10 "the offline status" grep -q '"State": "offline"' "$E2E_DIR/sub1"
[[ "$(states "$E2E_DIR/sub1")" =~ ^(idle\|)?running\|idle\|offline$ ]] ||
    e2e_fail "the states were $(states "$E2E_DIR/sub1")"
lab_payloads quillon/bench-1/status "$E2E_DIR/sub1" | head -n1 |
    lab_json_is '.Format == "Quillon 6 bench status" and .Simulated and (.Plan.Relays | length) == 2 and
           (.Relays | length) == 2' || e2e_fail "the first status: $(head -n1 "$E2E_DIR/sub1")"
lab_payloads quillon/bench-1/status "$E2E_DIR/sub1" | jq -s -e '
    map(select(.State == "running")) | length >= 3 and
    (last | .RunSecs >= 3 and .Finish != null and (.Relays[0].Volts | . > 4.9))' >/dev/null ||
    e2e_fail "no running status each second: $(cat "$E2E_DIR/sub1")"
readings="$(lab_payloads quillon/bench-1/readings "$E2E_DIR/sub1" | jq -s 'map(select(.Relays[0].Count > 0)) | length')"
((readings >= 3)) || e2e_fail "$readings seconds of readings: $(cat "$E2E_DIR/sub1")"
sent="$(lab_payloads quillon/bench-1/event "$E2E_DIR/sub1" | jq -r .Event | paste -sd '|' -)"
[[ "$sent" == "$(events)" && "$sent" == Started\|*\|Ended\ by\ time\|Report\ written ]] ||
    e2e_fail "events sent: $sent; in the file: $(events)"
report=(Report\ *.json)
[[ "$(lab_retained quillon/bench-1/report | jq -r .Verdict)" == "$(jq -r .Verdict "${report[0]}")" ]] ||
    e2e_fail "the retained report is not the run's"
lab_retained quillon/bench-1/status | lab_json_is '.State == "offline" and .Time != null' ||
    e2e_fail "a late subscriber does not see the bench offline"

# A halt: the status says so with its fault, and the run ends at it.
sed -i 's/^NOISE=0$/NOISE=0\nPS2=4.5/' Quillon_6.ini
lab_subscribe 'quillon/bench-1/status' "$E2E_DIR/sub2"
sleep 0.5
expect_exit 2 "$program" start --plan plan.json --overall 0:00:05 >"$E2E_DIR/out" 2>"$E2E_DIR/err"
e2e_wait_for 10 "the offline status" grep -q '"State": "offline"' "$E2E_DIR/sub2"
lab_payloads quillon/bench-1/status "$E2E_DIR/sub2" | jq -s -e '
    any(.[]; .State == "halted" and (.Fault.Text | test("PS2, expected 5V, got 4.5V")))' >/dev/null ||
    e2e_fail "no halted status with its fault: $(states "$E2E_DIR/sub2")"

# The link refused: the run goes on to its time and its events say why, once.
refused() {
    local what="$1" why="$2"
    rm -f Events\ *.csv
    expect_exit 0 "$program" start --plan plan.json --overall 0:00:03 >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    [[ "$(e2e_rows Events | grep -c '"Lab link lost"')" == 1 ]] ||
        e2e_fail "$what: the lost link not told once: $(e2e_rows Events)"
    e2e_rows Events | grep '"Lab link lost"' | grep -q "$why" ||
        e2e_fail "$what: the lost link's reason: $(e2e_rows Events | grep 'Lab link')"
    [[ "$(events | sed 's/Lab link lost|//; s/|Lab link lost//')" == Started\|*Ended\ by\ time\|Report\ written ]] ||
        e2e_fail "$what: the run's events: $(events)"
}
sed -i 's/^PS2=4.5$//' Quillon_6.ini
printf 'wrong\n' >bench-1-password
refused "a wrong password" "not authori[sz]ed"
printf 'bench-1-pw\n' >bench-1-password
sed -i "s|^CAFile=.*|CAFile=$LAB_BROKER_DIR/other-ca.pem|" Quillon_6.ini
refused "another CA's certificate" "certificate verify failed"

chmod 644 bench-1-password
expect_exit 0 "$program" start --plan plan.json --overall 0:00:02 >"$E2E_DIR/out" 2>"$E2E_DIR/err"
grep -q "the lab link is not started: PasswordFile: .*bench-1-password: others may read it" "$E2E_DIR/err" ||
    e2e_fail "a password file others read is not refused: $(cat "$E2E_DIR/err")"
if grep -rq 'bench-1-pw' ./*.csv ./*.json "$E2E_DIR/out" "$E2E_DIR/err"; then
    e2e_fail "the password is in the run's files or output"
fi
