#!/usr/bin/env bash
# The Windows program under wine on Xvfb: one window with the designed client area and the
# diagram drawn in it, the settings written to the registry, a second copy refused with its
# message, and a fresh start after the first copy was killed.
#   startup_test.sh PROGRAM.exe   (its DLLs and the simulator's DLL beside it)
# With E2E_SHOT set, the screenshot of the first window is kept there.
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/../wine_lib.sh"
e2e_setup
e2e_wine_setup
cd "$E2E_DIR/work"
# The simulated bench from its DLL beside the program, by a name relative to that folder.
printf '[DEVICES]\r\nLIBRARY=quillon_simbench.dll\r\n' >Quillon_6.ini

wine_pid() { echo "${E2E_PIDS[-1]}"; }

e2e_wine_start "$program" "Vandrel Quillon 6"
first="$(wine_pid)"
window="$E2E_WINE_WINDOW"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
[[ "$geometry" == "785x513" ]] || e2e_fail "client area is $geometry, not 785x513"

# The diagram: six relays over the default 1800 s, 785 pixels across, PS1's row line at y 28.
# Its fall line at 16 s is x 7, the 60 s grid has a line at 120 s (x 52), and x 100 lies between
# lines.
shot="$E2E_DIR/shot.png"
pixel() {
    convert "$shot" -depth 8 -format "%[hex:u.p{$1,$2}]" info: 2>/dev/null | cut -c1-6
}
diagram_drawn() {
    import -window "$window" "$shot" 2>/dev/null &&
        [[ "$(pixel 7 28)" == 00C0FF && "$(pixel 52 28)" == 008800 && "$(pixel 100 28)" == 000000 ]]
}
e2e_wait_for 20 "diagram: PS1's fall line 00C0FF at (7, 28), a grid line 008800 at (52, 28), \
black at (100, 28)" diagram_drawn
[[ -n "${E2E_SHOT:-}" ]] && cp "$shot" "$E2E_SHOT"

# The start wrote the settings to the machine's key as the 32-bit original saw it.
settings() {
    WINEPREFIX="$E2E_WINE_PREFIX" WINEDEBUG=-all /usr/lib/wine/wine64 reg query \
        'HKLM\Software\Wow6432Node\Morlan\Quillon_6\1.0' 2>/dev/null | tr -d '\r'
}
settings_written() {
    settings | grep -Eq '^ +Loc\.Y +REG_DWORD'
}
e2e_wait_for 20 "settings in wine's registry" settings_written
stored="$(settings)"
for expected in 'PSCount +REG_DWORD +0x6' 'RepeatCycleSecs +REG_DWORD +0x384' \
    'CustomerStr +REG_SZ *$' 'PS1\.TarV +REG_BINARY +0000000000001440'; do
    grep -Eq "^ +$expected" <<<"$stored" || e2e_fail "no '$expected' in the registry: $stored"
done

e2e_wine_start "$program" "Quillon_6 Running"
second="$(wine_pid)"
[[ "$(xdotool search --name '^Vandrel Quillon 6$' | wc -l)" -eq 1 ]] ||
    e2e_fail "the second copy opened a window of its own"
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy was disturbed"
[[ "$(xdotool search --name '^Vandrel Quillon 6$')" == "$window" ]] ||
    e2e_fail "the first copy's window changed"

# Killed while the refused copy still shows its message (and so keeps the mutex open), the
# first copy leaves the mutex abandoned; the next start owns it all the same.
kill -9 "$first"
wait "$first" 2>/dev/null || true
e2e_wait_for 20 "the killed copy's window to go" bash -c \
    "! xdotool search --name '^Vandrel Quillon 6\$' >/dev/null 2>&1"
e2e_wine_start "$program" "Vandrel Quillon 6"
third="$(wine_pid)"
[[ "$(xdotool search --name '^Quillon_6 Running$' | wc -l)" -eq 1 ]] ||
    e2e_fail "a start after a killed copy was refused"

# Answers the box with its OK button (Return) once a click into it has made it the active
# window (without a window manager wine activates on clicks only); true when the second copy
# has ended.
second_copy_ended() {
    local box
    box="$(e2e_shown_window "Quillon_6 Running" || true)"
    if [[ -n "$box" ]] && xdotool windowraise "$box" mousemove --window "$box" 10 10 click 1 \
        2>/dev/null; then
        xdotool key Return 2>/dev/null || true
    fi
    ! kill -0 "$second" 2>/dev/null
}
e2e_wait_for 20 "end of the second copy after its message" second_copy_ended
kill -0 "$third" 2>/dev/null || e2e_fail "the copy started after the kill has ended"
echo "windows startup: 1 passed, 0 failed"
