#!/usr/bin/env bash
# The real program under Xvfb: F7 during a run on the simulated bench opens the voltage trend;
# PS1 lowered through the bench's panel shows as a step down in its trace, and lowered out of
# tolerance as the halt's mark. --trend opens the trend at start, and --help lists it.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

# PS1 closed for 300 s of a 302 s cycle, read without noise.
e2e_store_dwords RepeatCycleSecs=302 CountdownTotalSecs=3600 ViewCycles=1 PSCount=1 PS1.On=0 \
    PS1.Off=300
printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini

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

shot="$E2E_DIR/trend.png"
# The trend window's picture; the first row of its drawing, black below the window's buttons.
capture() {
    import -window "$trend" "$shot" 2>/dev/null || return 1
    top="$(convert "$shot" -crop 1x2000+450+0 +repage txt:- |
        awk -F'[,: ]+' '/#000000/ { print $2; exit }')"
    [[ -n "$top" ]]
}
# The drawing's pixels of colour $1 (#RRGGBB) as "x y", one a line, from $2 rows below its top
# to $3 rows below it.
pixels_of() {
    convert "$shot" -fill black +opaque "$1" -transparent black sparse-color:- | tr ' ' '\n' |
        awk -F, -v from=$((top + $2)) -v to=$((top + $3)) \
            'NF >= 3 && $2 >= from && $2 <= to { print $1, $2 }'
}
# PS1's readings below its lane's label: its mean line, in its own colour.
readings_shown() { capture && [[ -n "$(pixels_of '#00C0FF' 30 2000)" ]]; }
# That line lies lower at its right end than at its left.
step_shown() {
    capture || return 1
    local line first last
    line="$(pixels_of '#00C0FF' 30 2000 | sort -n -k1,1)"
    first="$(head -n1 <<<"$line")"
    last="$(tail -n1 <<<"$line")"
    [[ -n "$first" ]] && ((${last#* } > ${first#* } + 10))
}
# A halt's flag at the top of the drawing.
halt_marked() { capture && [[ -n "$(pixels_of '#FFFF00' 0 7)" ]]; }

start_program
window="$(e2e_wait_window "Vandrel Quillon 6")"
e2e_click_start "$window"
xdotool windowfocus --sync "$window"
xdotool key F9
panel="$(e2e_wait_window "Simulated bench")"
xdotool windowfocus --sync "$window"
xdotool key F7
trend="$(e2e_wait_window "Voltage trend")"
# Apart from each other, so that each window's picture is its own.
xdotool windowmove "$window" 0 0
xdotool windowmove "$panel" 800 0
xdotool windowsize "$trend" 900 440
xdotool windowmove "$trend" 0 560
e2e_wait_for 20 "PS1's readings in the trend" readings_shown

# F9 left the panel with PS1's supply, its first field, focused.
xdotool windowfocus --sync "$panel"
type_value 4.95
e2e_wait_for 20 "PS1's step down in the trend" step_shown

xdotool windowfocus --sync "$panel"
type_value 4.8
e2e_wait_for 10 "the halt" e2e_has_event '"Halted","PS1"'
e2e_wait_for 20 "the halt's mark in the trend" halt_marked
stop_program

start_program --trend
e2e_wait_window "Voltage trend" >/dev/null
stop_program
"$program" --help >"$E2E_DIR/help.txt" 2>&1 || true
grep -q -- "--trend" "$E2E_DIR/help.txt" || e2e_fail "--help does not list --trend"
echo "trend: passed"
