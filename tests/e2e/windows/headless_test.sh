#!/usr/bin/env bash
# The Windows console program quillon-run.exe under wine: a short run on the simulated bench's
# DLL to its end by time, its rows and events written, exit code 0, published on the lab's
# broker over TLS; its report, the PDF drawn by the program started again, and verified.
#   headless_test.sh PROGRAM.exe   (quillon-run.exe, its DLLs and the simulator's DLL beside it)
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/../wine_lib.sh"
source "$here/../lab/broker_lib.sh"
e2e_setup
e2e_wine_setup
lab_broker_files
lab_broker_start
cd "$E2E_DIR/work"
cp "$LAB_BROKER_DIR/ca.pem" lab-ca.pem
{
    printf '[DEVICES]\nLIBRARY=quillon_simbench.dll\n'
    lab_ini bench-2 | sed 's|^CAFile=.*|CAFile=lab-ca.pem|'
} | sed 's/$/\r/' >Quillon_6.ini
lab_subscribe 'quillon/bench-2/#' "$E2E_DIR/sub"
runner="$(dirname "$program")/quillon-run.exe"

run() {
    WINEPREFIX="$E2E_WINE_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
        env -u QT_QPA_PLATFORM /usr/lib/wine/wine64 "$runner" "$@" >"$E2E_DIR/out" 2>"$E2E_DIR/err"
}
got=0
run start --cycle 0:00:17 --overall 0:00:17 || got=$?
[[ "$got" == 0 ]] || e2e_fail "quillon-run.exe ended with $got: $(tr -d '\r' <"$E2E_DIR/err")"
e2e_has_event '"Ended by time",""' || e2e_fail "no end by time: $(e2e_rows Events)"
(($(e2e_rows Log | wc -l) >= 1)) || e2e_fail "no log row"
tr -d '\r' <"$E2E_DIR/out" | grep -q ' Started: ' || e2e_fail "no Started line: $(cat "$E2E_DIR/out")"
e2e_wait_for 10 "the bench offline on the broker" grep -q '"State": "offline"' "$E2E_DIR/sub"
lab_payloads quillon/bench-2/event "$E2E_DIR/sub" | jq -r .Event | grep -qx 'Ended by time' ||
    e2e_fail "the run's events did not reach the broker: $(cat "$E2E_DIR/sub")"
report=(Report\ *.json)
[[ -f "${report[0]}" && -s "${report[0]%.json}.pdf" ]] || e2e_fail "no report: $(ls)"
pdftotext "${report[0]%.json}.pdf" - | grep -q 'Ended by its overall time' ||
    e2e_fail "the report's PDF does not say how the run ended"
run report verify "${report[0]}" || e2e_fail "verify: $(tr -d '\r' <"$E2E_DIR/out" "$E2E_DIR/err")"
echo "windows headless: 1 passed, 0 failed"
