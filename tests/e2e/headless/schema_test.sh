#!/usr/bin/env bash
# What quillon-run writes for other programs, against the schemas it is installed with: a plan
# file exported, the --json lines and the report of a run, and of one halted; the report's plan
# run again with start --plan; a run resumed after a SIGTERM tells its interruption, and one let
# go has its report. The report's
# PDF read back: its verdict first, a page number and a simulated mark on every page, sign-off
# lines, every event, text as typed, and PDF/A in its XMP metadata.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
schemas="$here/../../../packaging/schema"

e2e_headless_setup
validate() { python3 "$here/schema_check.py" "$schemas" "$@" || e2e_fail "$2 is not valid against $1"; }
expect_exit() {
    local want="$1" got=0
    shift
    "$@" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(cat "$E2E_DIR/err")"
}
reports() { ls -1 Report\ *.json 2>/dev/null | LC_ALL=C sort; }
newest_report() { reports | tail -n 1; }
convert -size 60x30 xc:'#1565C0' logo.png
printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n[REPORT]\nLab=Morlan Test Lab\nUnit=PSU-7 #0042\nLogo=logo.png\n' \
    >Quillon_6.ini

# A plan file as plan export writes it.
expect_exit 0 "$program" plan export plan.json 2>"$E2E_DIR/err"
validate plan.schema.json plan.json
jq '.Cycle = "0:00:03" | .Overall = "0:00:06" | .Relays[0].On = 0 | .Relays[0].Off = 2 |
    .Relays[1].On = 1 | .Relays[1].Off = 2 | .Customer = "ACME" | .Reference = "Off-fi-ff"' \
    plan.json >short.json

# A run to its time: its --json lines and its report.
expect_exit 0 "$program" start --plan short.json --json --unit "UUT fifty" >lines.jsonl 2>"$E2E_DIR/err"
grep -q "Report logo" "$E2E_DIR/err" && e2e_fail "the logo was not taken: $(cat "$E2E_DIR/err")"
validate run-lines.schema.json lines.jsonl
first="$(newest_report)"
validate run-report.schema.json "$first"
[[ "$(jq -r '.Verdict + " " + .HowEnded + " " + .Unit + " " + .Lab' "$first")" == "PASS time UUT fifty Morlan Test Lab" ]] ||
    e2e_fail "the report says $(jq -c '[.Verdict, .HowEnded, .Unit, .Lab]' "$first")"
jq -e '.Simulated and (.Devices | startswith("simulated bench (built in): relay board 0x8010 @ 0"))' \
    "$first" >/dev/null || e2e_fail "the devices are told as $(jq -c '[.Simulated, .Devices]' "$first")"
[[ "$(jq -r '[.Events[].Event] | first + "|" + last' "$first")" == "Started|Ended by time" ]] ||
    e2e_fail "the report's events are $(jq -c '[.Events[].Event]' "$first")"

pdf="${first%.json}.pdf"
pdftotext -layout "$pdf" report.txt
pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
[[ "$(grep -m1 -E '\S' report.txt | grep -c 'Customer ACME')" == 1 ]] || e2e_fail "no header line first"
[[ "$(grep -E '^ *(PASS|FAIL|INCOMPLETE) *$' report.txt | head -n1 | tr -d ' ')" == PASS ]] ||
    e2e_fail "no verdict: $(head -n 12 report.txt)"
for ((page = 1; page <= pages; page++)); do
    grep -q "Page $page of $pages" report.txt || e2e_fail "no 'Page $page of $pages'"
done
[[ "$(grep -c 'SIMULATED RUN' report.txt)" == "$pages" ]] || e2e_fail "a page without the simulated mark"
for line in 'Tested by' 'Checked by' 'Date' 'Off-fi-ff' 'UUT fifty' 'Morlan Test Lab' '5.000 V'; do
    grep -qF "$line" report.txt || e2e_fail "the PDF's text lacks '$line'"
done
while IFS= read -r event; do
    grep -qF "$event" report.txt || e2e_fail "the PDF's events lack $event"
done < <(jq -r '.Events[].Event' "$first")
meta="$(pdfinfo -meta "$pdf")"
for field in 'pdfaid:part="1"' 'pdfaid:conformance="B"' '<rdf:li>Morlan Test Lab</rdf:li>' \
    'Bench test run: PASS, unit UUT fifty' 'pdf:Keywords="run report, PASS, ACME' 'xmpMM:DocumentID="uuid:'; do
    grep -qF "$field" <<<"$meta" || e2e_fail "the XMP metadata lacks $field: $meta"
done

# The report's plan, as it stands, is a plan file that runs again.
jq .Plan "$first" >report-plan.json
validate plan.schema.json report-plan.json
sleep 1  # the next report is named by its end's second
expect_exit 0 "$program" start --plan report-plan.json >/dev/null 2>"$E2E_DIR/err"
second="$(newest_report)"
[[ "$second" != "$first" ]] || e2e_fail "the report's plan made no report"
[[ "$(jq -cS .Plan "$second")" == "$(jq -cS .Plan "$first")" ]] ||
    e2e_fail "the plan ran again is $(jq -c .Plan "$second")"

# PS2's supply at 4.5 V: halted and ended, FAIL in red.
sed -i 's/^NOISE=0$/NOISE=0\nPS2=4.5/' Quillon_6.ini
sleep 1
expect_exit 2 "$program" start --plan short.json --json >lines-halt.jsonl 2>"$E2E_DIR/err"
validate run-lines.schema.json lines-halt.jsonl
halted="$(newest_report)"
validate run-report.schema.json "$halted"
[[ "$(jq -r '.Verdict + " " + .HowEnded' "$halted")" == "FAIL halt" ]] ||
    e2e_fail "the halted run's report says $(jq -c '[.Verdict, .VerdictReason]' "$halted")"
pdftoppm -png -r 30 -f 1 -l 1 "${halted%.json}.pdf" halted
red="$(convert halted-1.png -fill black +opaque '#C62828' -fill white -opaque '#C62828' -format '%[fx:mean*w*h]' info:)"
((${red%.*} > 1000)) || e2e_fail "the verdict's band is not red: $red pixels"

# Interrupted by SIGTERM, then resumed: the report tells the interruption, the time it was down.
sed -i '/^PS2=4.5$/d' Quillon_6.ini
jq '.Overall = "0:00:15"' short.json >long.json
before="$(e2e_rows Log | wc -l)"
"$program" start --plan long.json >/dev/null 2>"$E2E_DIR/err" &
pid=$!
E2E_PIDS+=("$pid")
rows_reach() { [[ "$(e2e_rows Log | wc -l)" -ge "$1" ]]; }
e2e_wait_for 30 "a row" rows_reach $((before + 2))
kill -TERM "$pid"
got=0
wait "$pid" || got=$?
[[ "$got" == 9 ]] || e2e_fail "SIGTERM ended the run with $got"
expect_exit 0 "$program" status --json >status.jsonl 2>"$E2E_DIR/err"
validate run-lines.schema.json status.jsonl
expect_exit 0 "$program" start --resume --json >lines-resumed.jsonl 2>"$E2E_DIR/err"
validate run-lines.schema.json lines-resumed.jsonl
resumed="$(newest_report)"
validate run-report.schema.json "$resumed"
jq -e '[.Events[] | select(.Event == "Interrupted" and (.Detail | test("down for")))] | length == 1' \
    "$resumed" >/dev/null || e2e_fail "the resumed run's events are $(jq -c '[.Events[].Event]' "$resumed")"
pdftotext -layout "${resumed%.json}.pdf" resumed.txt
grep -q 'Interrupted' resumed.txt && grep -q 'Resumed after' resumed.txt ||
    e2e_fail "the resumed run's PDF lacks its interruption"

# Interrupted again and let go: the run let go has its report, INCOMPLETE, beside the new run's.
before="$(e2e_rows Log | wc -l)"
"$program" start --plan long.json >/dev/null 2>"$E2E_DIR/err" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_for 30 "a row" rows_reach $((before + 2))
kill -TERM "$pid"
wait "$pid" || true
count="$(reports | wc -l)"
expect_exit 0 "$program" start --discard --plan short.json >/dev/null 2>"$E2E_DIR/err"
[[ "$(reports | wc -l)" == $((count + 2)) ]] || e2e_fail "not two more reports: $(reports)"
discarded="$(reports | tail -n 2 | while IFS= read -r r; do
    jq -r 'select(.HowEnded == "discarded") | input_filename' "$r"
done)"
[[ -n "$discarded" ]] || e2e_fail "no report of the run let go"
validate run-report.schema.json "$discarded"
[[ "$(jq -r .Verdict "$discarded")" == INCOMPLETE ]] || e2e_fail "the run let go is $(jq -r .Verdict "$discarded")"

# The report's PDF drawn again from its JSON.
rm "$pdf"
expect_exit 0 "$program" report pdf "$first" 2>"$E2E_DIR/err"
[[ -s "$pdf" ]] || e2e_fail "report pdf drew no PDF"
# A logo gone since is one line on standard error, and the PDF is made without it.
jq '.Logo = "gone.png"' "$first" >"no logo.json"
expect_exit 0 "$program" report pdf "no logo.json" 2>"$E2E_DIR/err"
[[ "$(grep -c 'Report logo .*gone.png' "$E2E_DIR/err")" == 1 && -s "no logo.pdf" ]] ||
    e2e_fail "a missing logo: $(cat "$E2E_DIR/err")"
echo "headless schema: 6 passed, 0 failed"
