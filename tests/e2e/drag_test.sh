#!/usr/bin/env bash
# The real program under Xvfb: PS1's fall line dragged to the right with the mouse is saved,
# with the relays below still nested inside it, and the screen shows the line at its new
# place.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

# The RGB of one pixel of the window, as six hex digits.
pixel() {
    local shot="$E2E_DIR/shot.png"
    import -window "$window" "$shot"
    convert "$shot" -format "%[hex:p{$1,$2}]" info: | tail -c 6
}

"$program" >"$E2E_DIR/program.log" 2>&1 &
E2E_PIDS+=($!)
window="$(e2e_wait_window "Vandrel Quillon 6")" || e2e_fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$window")"

# The diagram is the client area above the progress bar (24 pixels) and the control panel
# (289); six relays, 1800 s across. PS1's row line runs through the middle of its band.
diagram_height=$((HEIGHT - 24 - 289))
row_y=$((diagram_height / 7))
x_of() { awk -v s="$1" -v w="$WIDTH" 'BEGIN { printf "%d", s * w / 1800 + 0.5 }'; }
fall_x="$(x_of 16)"
to_x=$((fall_x + 33))
expected_off="$(awk -v x="$to_x" -v w="$WIDTH" 'BEGIN { printf "%d", x * 1800 / w + 0.5 }')"
new_x="$(x_of "$expected_off")"
ps1=00C0FF

for i in $(seq 100); do
    [[ "$(pixel "$fall_x" "$row_y")" == "$ps1" ]] && break
    sleep 0.1
done
[[ "$(pixel "$fall_x" "$row_y")" == "$ps1" ]] || e2e_fail "PS1's fall line is not at x $fall_x"
[[ "$(pixel "$new_x" "$row_y")" != "$ps1" ]] || e2e_fail "x $new_x already shows PS1's colour"

xdotool mousemove --window "$window" --sync "$fall_x" "$row_y"
xdotool mousedown 1
for x in $((fall_x + 4)) $((fall_x + 11)) $((fall_x + 20)) $((fall_x + 28)) "$to_x"; do
    xdotool mousemove --window "$window" --sync "$x" "$row_y"
done
xdotool mouseup 1

for i in $(seq 100); do
    [[ "$(e2e_stored PS1.Off)" == "$expected_off" ]] && break
    sleep 0.1
done
[[ "$(e2e_stored PS1.Off)" == "$expected_off" ]] ||
    e2e_fail "PS1.Off is '$(e2e_stored PS1.Off)', not $expected_off"
[[ "$(e2e_stored PS1.On)" == 0 ]] || e2e_fail "PS1.On moved to '$(e2e_stored PS1.On)'"
for n in 2 3 4 5 6; do
    above=$((n - 1))
    on="$(e2e_stored "PS$n.On")" off="$(e2e_stored "PS$n.Off")"
    [[ -n "$on" && -n "$off" ]] || e2e_fail "PS$n was not saved"
    ((on > $(e2e_stored "PS$above.On") && off < $(e2e_stored "PS$above.Off") && on < off)) ||
        e2e_fail "PS$n ($on..$off) is not nested inside PS$above"
done

for i in $(seq 50); do
    [[ "$(pixel "$new_x" "$row_y")" == "$ps1" ]] && break
    sleep 0.1
done
[[ "$(pixel "$new_x" "$row_y")" == "$ps1" ]] || e2e_fail "the screen shows no line at x $new_x"
[[ "$(pixel "$fall_x" "$row_y")" != "$ps1" ]] || e2e_fail "the old line is still at x $fall_x"
echo "drag: 1 passed, 0 failed"
