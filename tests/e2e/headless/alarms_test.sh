#!/usr/bin/env bash
# Alarms against real receivers on 127.0.0.1: an SMTP server that requires STARTTLS and a login
# (aiosmtpd) and an HTTPS webhook receiver, with a CA and certificates made here. A halt gives
# one mail and one POST with its fields, and the run's end one more; a receiver whose
# certificate the CA did not sign gets nothing and the events file says why; receivers down
# during the halt get the alarm once they are back; a program killed after a halt, before its
# alarm went, sends it at the next start (alarm test), and the run is told interrupted when it is
# gone on with; a wrong password and a password file others may read are told.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
source "$here/../alarms/receivers.sh"

e2e_headless_setup
queue="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/alarm-queue.json"
alarm_certs
certs="$ALARM_CERTS"
hook_port="$(alarm_free_port)"
smtp_port="$(alarm_free_port)"
rogue_port="$(alarm_free_port)"
hooks="$E2E_DIR/hooks"
mails="$E2E_DIR/mails"
rogue="$E2E_DIR/rogue"

start_hooks() { start_receiver hook_pid https_receiver.py "$hook_port" "$certs/server.pem" "$certs/server.key" "$hooks"; }
start_smtp() {
    start_receiver smtp_pid smtp_receiver.py "$smtp_port" "$certs/server.pem" "$certs/server.key" \
        bench 's3cret pass' "$mails"
}
stop_receivers() {
    kill "$hook_pid" "$smtp_pid"
    wait "$hook_pid" "$smtp_pid" 2>/dev/null || true
}
count() { find "$1" -name "$2" 2>/dev/null | wc -l; }
events() { cat Events\ *.csv 2>/dev/null; }
# The POSTs of one kind, one JSON object a line.
posts() { cat "$hooks"/*.json 2>/dev/null | jq -c --arg kind "$1" 'select(.kind == $kind)'; }
mails_of() { grep -l "^X-Quillon-Alarm-Id: $1" "$mails"/*.eml 2>/dev/null | wc -l; }

printf 's3cret pass\n' >"$E2E_DIR/password"
chmod 600 "$E2E_DIR/password"
cat >Quillon_6.ini <<INI
[GENERAL]
PSMAX=2
[SIMULATOR]
NOISE=0
PS2=5.4
[REPORT]
Lab=Morlan Test Lab
[ALARMS]
Webhook=https://127.0.0.1:$hook_port/hooks/T0-secret
Webhook2=https://127.0.0.1:$rogue_port/rogue
SMTP=smtp://127.0.0.1:$smtp_port
From=Bench 3 <bench3@lab.example>
To=ops@lab.example, night@lab.example
User=bench
PasswordFile=$E2E_DIR/password
CAFile=$certs/ca.pem
INI

# A halt: one POST and one mail of it with its fields, then the run's end; the rogue gets nothing.
start_hooks
start_smtp
start_receiver rogue_pid https_receiver.py "$rogue_port" "$certs/rogue.pem" "$certs/rogue.key" "$rogue"
code=0
"$program" start --json >"$E2E_DIR/lines.jsonl" 2>"$E2E_DIR/err" || code=$?
[[ "$code" == 2 ]] || e2e_fail "the halting run ended with $code: $(cat "$E2E_DIR/err")"
# Its lines tell the alarms sent, as the schema knows them.
python3 "$here/schema_check.py" "$here/../../../packaging/schema" run-lines.schema.json \
    "$E2E_DIR/lines.jsonl" || e2e_fail "the run's lines are not valid against run-lines.schema.json"
[[ "$(jq -r 'select(.Event == "Alarm sent") | .Detail' "$E2E_DIR/lines.jsonl" | wc -l)" == 4 ]] ||
    e2e_fail "the lines tell the alarms sent as: $(grep Alarm "$E2E_DIR/lines.jsonl")"
[[ "$(posts halt | wc -l)" == 1 ]] || e2e_fail "halt POSTs: $(posts halt)"
halt="$(posts halt)"
[[ "$(jq -r '[.relay, .reading, .limits, .runTime != null, .bench] | join("|")' <<<"$halt")" == \
    "PS2|5.4V|4.9V to 5.1V|true|Morlan Test Lab, $(hostname)" ]] || e2e_fail "the halt's fields: $halt"
jq -r .text <<<"$halt" | grep -q "run halted at run time .*: PS2, expected 5V, got 5.4V, limits 4.9V to 5.1V" ||
    e2e_fail "the halt's text: $halt"
halt_id="$(jq -r .id <<<"$halt")"
[[ "$halt_id" =~ ^[0-9a-f]{32}$ ]] || e2e_fail "the halt's id: $halt_id"
[[ "$(mails_of "$halt_id")" == 1 ]] || e2e_fail "no one mail of the halt $halt_id: $(ls "$mails")"
mail="$(grep -l "^X-Quillon-Alarm-Id: $halt_id" "$mails"/*.eml)"
grep -q "^Message-ID: <$halt_id@" "$mail" || e2e_fail "the mail's Message-ID: $(head -n 8 "$mail")"
grep -q "^Subject: Morlan Test Lab, .*: run halted" "$mail" || e2e_fail "the mail's subject: $(head -n 8 "$mail")"
grep -q "^Reading: 5.4V" "$mail" || e2e_fail "the mail's body: $(cat "$mail")"
grep -q "^To: ops@lab.example, night@lab.example" "$mail" || e2e_fail "the mail's To: $(head -n 8 "$mail")"
[[ "$(posts run-end | jq -r '.verdict + " " + (.report | test("Report .*\\.json")|tostring)')" == "FAIL true" ]] ||
    e2e_fail "the run's end: $(posts run-end)"
[[ "$(count "$rogue" '*.json')" == 0 ]] || e2e_fail "the receiver with a rogue certificate got a POST"
events | grep '"Alarm failed"' | grep -q "127.0.0.1:$rogue_port: SSL certificate problem" ||
    e2e_fail "the events file does not say why the rogue got nothing: $(events | grep Alarm)"
[[ "$(events | grep '"Alarm failed"' | grep -c "127.0.0.1:$rogue_port")" == 1 ]] ||
    e2e_fail "the outage is told more than once: $(events | grep Alarm)"
[[ "$(events | grep '"Alarm sent"' | grep -c "halt alarm ${halt_id:0:8} to")" == 2 ]] ||
    e2e_fail "the halt is not told sent twice: $(events | grep Alarm)"
grep -q "s3cret" Events\ *.csv "$E2E_DIR/lines.jsonl" "$E2E_DIR/err" "$queue" && e2e_fail "the password is told somewhere"
kill "$rogue_pid"
sed -i "/^Webhook2=/d" Quillon_6.ini
rm -f Events\ *.csv

# The receivers down during the halt: the alarm goes once they are back.
stop_receivers
rm -rf "$hooks" "$mails"
"$program" start --on-halt wait >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run_pid=$!
E2E_PIDS+=($run_pid)
failed_both() { [[ "$(events | grep '"Alarm failed"' | grep -c 'halt alarm')" == 2 ]]; }
e2e_wait_for 60 "the halt's alarm failing at both places" failed_both
start_hooks
start_smtp
halt_arrived() { [[ "$(posts halt | wc -l)" == 1 && "$(count "$mails" '*.eml')" == 1 ]]; }
e2e_wait_for 60 "the halt's alarm once the receivers are back" halt_arrived
kill -INT "$run_pid"
wait "$run_pid" || true
[[ "$(events | grep '"Alarm failed"' | grep -c 'halt alarm')" == 2 ]] ||
    e2e_fail "an outage told more than once per place: $(events | grep Alarm)"
[[ "$(posts halt | wc -l)" == 1 ]] || e2e_fail "the halt sent more than once: $(posts halt)"

# Killed after a halt, before its alarm went: the next start (alarm test) sends it first.
stop_receivers
rm -rf "$hooks" "$mails"
rm -f "$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/run-journal.json"
"$program" start --on-halt wait >"$E2E_DIR/out" 2>"$E2E_DIR/err" &
run_pid=$!
E2E_PIDS+=($run_pid)
queued() { jq -e '[.Alarms[] | select(.Kind == "halt")] | length == 1' "$queue" >/dev/null 2>&1; }
e2e_wait_for 60 "the halt in the alarm queue" queued
kill -9 "$run_pid"
wait "$run_pid" 2>/dev/null || true
queued || e2e_fail "the killed program's queue lost the halt: $(cat "$queue")"
start_hooks
start_smtp
"$program" alarm test >"$E2E_DIR/out" 2>"$E2E_DIR/err" || e2e_fail "alarm test failed: $(cat "$E2E_DIR/out" "$E2E_DIR/err")"
[[ "$(posts halt | wc -l)" == 1 && "$(posts test | wc -l)" == 1 ]] ||
    e2e_fail "after the kill: halt $(posts halt), test $(posts test)"
[[ "$(count "$mails" '*.eml')" == 2 ]] || e2e_fail "after the kill, mails: $(ls "$mails")"
grep -q "^Test alarm to 127.0.0.1:$hook_port: sent$" "$E2E_DIR/out" || e2e_fail "alarm test says: $(cat "$E2E_DIR/out")"
grep -q "^Test alarm to ops@lab.example, night@lab.example: sent$" "$E2E_DIR/out" ||
    e2e_fail "alarm test says: $(cat "$E2E_DIR/out")"
grep -q "^Alarm sent: halt alarm" "$E2E_DIR/out" || e2e_fail "alarm test does not tell the queue sent: $(cat "$E2E_DIR/out")"
jq -e '.Alarms == []' "$queue" >/dev/null || e2e_fail "the queue still holds $(cat "$queue")"

# The killed run found interrupted by the next start that goes on with it.
"$program" start --resume >"$E2E_DIR/out" 2>"$E2E_DIR/err" || true
[[ "$(posts interrupted | wc -l)" == 1 ]] || e2e_fail "interrupted POSTs: $(posts interrupted)"
posts interrupted | jq -r .text | grep -q ": a run was found interrupted: Last known at .*; down for " ||
    e2e_fail "the interruption's text: $(posts interrupted)"
stop_receivers

# A place that does not take the test: told, and the exit code says so.
code=0
"$program" alarm test >"$E2E_DIR/out" 2>"$E2E_DIR/err" || code=$?
[[ "$code" == 10 ]] || e2e_fail "alarm test with the receivers down ended with $code"
grep -q "^Test alarm to 127.0.0.1:$hook_port: not sent: " "$E2E_DIR/out" || e2e_fail "alarm test says: $(cat "$E2E_DIR/out")"

# A wrong password is told as the server's refusal; a password file others may read is not used.
start_smtp
printf 'not it\n' >"$E2E_DIR/password"
code=0
"$program" alarm test >"$E2E_DIR/out" 2>"$E2E_DIR/err" || code=$?
[[ "$code" == 10 ]] || e2e_fail "alarm test with a wrong password ended with $code"
grep -q "^Test alarm to ops@lab.example, night@lab.example: not sent: Login denied$" "$E2E_DIR/out" ||
    e2e_fail "alarm test says: $(cat "$E2E_DIR/out")"
chmod 644 "$E2E_DIR/password"
"$program" alarm test >"$E2E_DIR/out" 2>"$E2E_DIR/err" || true
grep -q "^Alarm failed: \[ALARMS\] PasswordFile= is not used, no e-mail alarms: .*others may read it" "$E2E_DIR/out" ||
    e2e_fail "a password file others read: $(cat "$E2E_DIR/out")"
grep -q "^Test alarm to ops@lab.example" "$E2E_DIR/out" && e2e_fail "mail sent with a refused password file"
echo "PASS"
