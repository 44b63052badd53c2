#!/usr/bin/env bash
# The window program's alarms: a halt typed into the simulated bench's panel reaches a webhook
# receiver on 127.0.0.1 with its fields, and the events file tells it sent.
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
source "$here/alarms/receivers.sh"
e2e_private_run_lock "$@"
e2e_setup
cd "$E2E_DIR/work"
alarm_certs
port="$(alarm_free_port)"
hooks="$E2E_DIR/hooks"
start_receiver hook_pid https_receiver.py "$port" "$ALARM_CERTS/server.pem" \
    "$ALARM_CERTS/server.key" "$hooks"

e2e_store_dwords RepeatCycleSecs=2 CountdownTotalSecs=600 ViewCycles=1 PSCount=1 PS1.On=0 \
    PS1.Off=1
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n[ALARMS]\nWebhook=https://127.0.0.1:%s/hook\nCAFile=%s\n' \
    "$port" "$ALARM_CERTS/ca.pem" >Quillon_6.ini

"$program" >"$E2E_DIR/program.log" 2>&1 &
E2E_PIDS+=($!)
window="$(e2e_wait_window "Vandrel Quillon 6")"
xdotool windowfocus --sync "$window"
xdotool key F9
e2e_wait_window "Simulated bench" >/dev/null
# F9 leaves the panel active with PS1's supply, its first field, focused.
xdotool key --clearmodifiers ctrl+a
xdotool type 6
xdotool key Return
e2e_click_start "$window"
halt_posted() { cat "$hooks"/*.json 2>/dev/null | jq -e 'select(.kind == "halt")' >/dev/null; }
e2e_wait_for 30 "the halt's POST" halt_posted
halt="$(cat "$hooks"/*.json | jq -c 'select(.kind == "halt")')"
[[ "$(jq -r '[.relay, .reading, .limits] | join("|")' <<<"$halt")" == "PS1|6V|4.9V to 5.1V" ]] ||
    e2e_fail "the halt's fields: $halt"
e2e_wait_for 10 "the alarm told sent" e2e_has_event '"Alarm sent",""'
echo "PASS"
