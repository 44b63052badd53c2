#!/usr/bin/env bash
# The real program under Xvfb: one window of the designed size, a second copy refused with
# its message, and a fresh start after the first copy was killed.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

"$program" >"$E2E_DIR/first.log" 2>&1 &
first=$!
E2E_PIDS+=("$first")
window="$(e2e_wait_window "Vandrel Quillon 6")"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
[[ "$geometry" == "785x513" ]] || e2e_fail "client area is $geometry, not 785x513"

"$program" >"$E2E_DIR/second.log" 2>&1 &
second=$!
E2E_PIDS+=("$second")
e2e_wait_window "Quillon_6 Running" >/dev/null
[[ "$(xdotool search --name '^Vandrel Quillon 6$' | wc -l)" -eq 1 ]] ||
    e2e_fail "the second copy opened a window of its own"

# Answers the box with its OK button (Return) once it can take focus; true when the second
# copy has ended.
second_copy_ended() {
    local box
    box="$(e2e_shown_window "Quillon_6 Running" || true)"
    if [[ -n "$box" ]] && xdotool windowfocus --sync "$box" 2>/dev/null; then
        xdotool key Return 2>/dev/null || true
    fi
    ! kill -0 "$second" 2>/dev/null
}
e2e_wait_for 10 "end of the second copy after its message" second_copy_ended
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy was disturbed"
[[ "$(xdotool search --name '^Vandrel Quillon 6$')" == "$window" ]] ||
    e2e_fail "the first copy's window changed"

kill -9 "$first"
wait "$first" 2>/dev/null || true
"$program" >"$E2E_DIR/third.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_window "Vandrel Quillon 6" >/dev/null
xdotool search --name '^Quillon_6 Running$' >/dev/null 2>&1 &&
    e2e_fail "a start after a killed copy was refused"
echo "startup: 1 passed, 0 failed"
