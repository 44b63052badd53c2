#!/usr/bin/env bash
# The real program under Xvfb with the simulated bench's panel: F9 opens it; PS1 typed into it
# out of tolerance halts the run at its first comparison, typed back and resumed the run logs on,
# and the events file tells so; the panel's place comes back at the next start, which opens it
# with --simulated-bench. With the bench loaded as a shared library there is no panel to open.
set -euo pipefail
program="$(realpath "$1")"
source "$(dirname "$0")/lib.sh"
e2e_private_run_lock "$@"
e2e_setup
cd "$E2E_DIR/work"

e2e_store_dwords RepeatCycleSecs=2 CountdownTotalSecs=600 ViewCycles=1 PSCount=1 PS1.On=0 \
    PS1.Off=1
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

stored_is() { [[ "$(e2e_stored "$1")" == "$2" ]]; }
rows() { e2e_rows Log | wc -l; }
rows_reach() { [[ "$(rows)" -ge "$1" ]]; }
# PS1's Set and Read fields of the last row.
last_row() { e2e_rows Log | tail -n1 | cut -d, -f5,6; }
start_program() {
    "$program" "$@" >"$E2E_DIR/program.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
}
# The next start begins afresh: no run left to offer.
stop_program() {
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$E2E_JOURNAL"
}
# Types a value over the focused field of the panel and enters it.
type_value() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type "$1"
    xdotool key Return
}
click_resume() {
    xdotool mousemove --window "$1" 740 $(($2 - 289 + 116)) click 1
}
panel_xy() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}

start_program
window="$(e2e_wait_window "Vandrel Quillon 6")"
xdotool windowfocus --sync "$window"
xdotool key F9
panel="$(e2e_wait_window "Simulated bench")"
# F9 leaves the panel active with PS1's supply, its first field, focused.
type_value 6
e2e_click_start "$window"
e2e_wait_for 10 "the halt" e2e_has_event '"Halted","PS1"'
halt="$(e2e_rows Events | grep -F '"Halted","PS1",' | sed 's/.*"Halted","PS1",//')"
[[ "$halt" == '"PS1, expected 5V, got 6V, limits 4.9V to 5.1V"' ]] ||
    e2e_fail "PS1 typed as 6 V should halt the run: $halt"
# Resume takes clicks once the relay is open again.
e2e_wait_for 10 "the relay opened" e2e_has_event '"Relays opened",""'
# The click on Start gave the main window the focus; the panel keeps its focused field.
xdotool windowfocus --sync "$panel"
type_value 5
before="$(rows)"
eval "$(xdotool getwindowgeometry --shell "$window")"
click_resume "$window" "$HEIGHT"
e2e_wait_for 10 "rows after Resume" rows_reach $((before + 2))
[[ "$(last_row)" == "5,5" ]] || e2e_fail "PS1 back at 5 V should read 5: $(last_row)"
# The events file tells it too: started, halted on PS1, the relay opened, resumed.
events() { e2e_rows Events | cut -d, -f5,6 | paste -sd ' ' -; }
story='"Started","" "Halted","PS1" "Relays opened","" "Resumed",""'
[[ "$(events)" == "$story" ]] || e2e_fail "the events file says: $(events)"

# Moved, the panel's place is stored once it stands still, beside the main window's values.
xdotool windowmove "$panel" 100 60
e2e_wait_for 5 "the panel's place stored" stored_is SimBench.X 100
stored_is SimBench.Y 60 || e2e_fail "SimBench.Y is $(e2e_stored SimBench.Y)"
stop_program

start_program --simulated-bench
panel="$(e2e_wait_window "Simulated bench")"
[[ "$(panel_xy "$panel")" == "100 60" ]] || e2e_fail "panel opened at $(panel_xy "$panel")"
stop_program

# The same bench from a shared library: the program cannot reach into it, so it offers no
# panel and says so for the option.
printf '[GENERAL]\nPSMAX=1\n[DEVICES]\nLIBRARY=libquillon_simbench.so\n' >Quillon_6.ini
start_program --simulated-bench
window="$(e2e_wait_window "Vandrel Quillon 6")"
said_no_panel() { grep -q -- "--simulated-bench: the device library is not" "$E2E_DIR/program.log"; }
e2e_wait_for 5 "the option refused" said_no_panel
# F9 typed into the Customer field, then a letter: once the letter is saved, the F9 before it
# has been handled.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 250 $((HEIGHT - 289 + 18)) click 1
xdotool key F9
xdotool type z
customer_is_z() { [[ "$(e2e_stored CustomerStr)" == z ]]; }
e2e_wait_for 5 "the Customer field saved" customer_is_z
[[ -z "$(e2e_shown_window "Simulated bench")" ]] || e2e_fail "a panel on a loaded library"
stop_program
echo "simpanel: passed"
