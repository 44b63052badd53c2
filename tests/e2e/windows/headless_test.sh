#!/usr/bin/env bash
# The Windows console program quillon-run.exe under wine: a short run on the simulated bench's
# DLL to its end by time, its rows and events written, exit code 0; its report, the PDF drawn
# by the program started again, and verified.
#   headless_test.sh PROGRAM.exe   (quillon-run.exe, its DLLs and the simulator's DLL beside it)
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/../wine_lib.sh"
e2e_setup
e2e_wine_setup
cd "$E2E_DIR/work"
printf '[DEVICES]\r\nLIBRARY=quillon_simbench.dll\r\n' >Quillon_6.ini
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
report=(Report\ *.json)
[[ -f "${report[0]}" && -s "${report[0]%.json}.pdf" ]] || e2e_fail "no report: $(ls)"
pdftotext "${report[0]%.json}.pdf" - | grep -q 'Ended by its overall time' ||
    e2e_fail "the report's PDF does not say how the run ended"
run report verify "${report[0]}" || e2e_fail "verify: $(tr -d '\r' <"$E2E_DIR/out" "$E2E_DIR/err")"
echo "windows headless: 1 passed, 0 failed"
