#!/usr/bin/env bash
# The real program set up from the keyboard: a cycle, the relay count and one target voltage
# typed into their fields and left with Tab are saved with their registry types, the fields
# are rewritten in their normal form, and the diagram draws the new number of relays.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"

shot="$E2E_DIR/shot.png"
passed=0

"$program" >"$E2E_DIR/program.log" 2>&1 &
E2E_PIDS+=($!)
window="$(e2e_wait_window "Vandrel Quillon 6")" || e2e_fail "no main window"
# The keys go to the focused window; it takes the focus once it is mapped.
for i in $(seq 50); do
    xdotool windowfocus --sync "$window" 2>/dev/null && break
    sleep 0.1
done
xdotool windowfocus --sync "$window" || e2e_fail "the window does not take the focus"

# The places of the fields, from the client size: the control panel is the bottom 289 pixels.
height="$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: [0-9]*x//p')"
panel=$((height - 289))
repeat_edit="$((8 + 44)) $((panel + 16 + 10))"
relays_edit="$((224 + 12)) $((panel + 72 + 12))"
tar_edit_1="$((600 + 20)) $((panel + 88 + 16 + 8))"

# "type value" of a setting, empty while it is not stored.
setting() {
    [[ -f "$E2E_SETTINGS" ]] || return 0
    jq -r --arg name "$1" '.[$name] | select(. != null) | "\(.type) \(.data)"' "$E2E_SETTINGS"
}

# Waits up to ten seconds for a setting to read as expected.
expect_setting() {
    local name="$1" expected="$2" i
    for i in $(seq 100); do
        [[ "$(setting "$name")" == "$expected" ]] && return 0
        sleep 0.1
    done
    e2e_fail "$name is '$(setting "$name")', not '$expected'"
}

# Clicks a field, selects its text and types over it, then leaves it with Tab.
type_into() {
    xdotool mousemove --window "$window" $1 click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Tab
}

# The text a field shows, copied through the clipboard (xdotool cannot read a Qt field).
field_text() {
    xdotool mousemove --window "$window" $1 click 1
    xdotool key ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null || true
}

expect_text() {
    local place="$1" expected="$2" i text
    for i in $(seq 20); do
        text="$(field_text "$place")"
        [[ "$text" == "$expected" ]] && return 0
        sleep 0.1
    done
    e2e_fail "a field shows '$text', not '$expected'"
}

# The colour of one pixel of the window, as RRGGBB.
pixel() {
    import -window "$window" "$shot" 2>/dev/null || return 0
    convert "$shot" -depth 8 -format "%[hex:u.p{$1,$2}]" info: 2>/dev/null | cut -c1-6
}

# Whether the diagram (the top 200 rows) shows a colour anywhere. grep reads to the end, so
# the pipe never breaks under pipefail.
diagram_shows() {
    import -window "$window" "$shot" 2>/dev/null &&
        convert "$shot" -depth 8 -crop 785x200+0+0 txt:- | grep -i "#$1" >/dev/null
}

expect_setting PSCount "REG_DWORD 6"  # the first start writes every setting
for i in $(seq 50); do
    diagram_shows FFC000 && break
    sleep 0.1
done
diagram_shows FFC000 || e2e_fail "PS3's amber trace is not drawn at the start"

type_into "$repeat_edit" "30"
expect_setting RepeatCycleSecs "REG_DWORD 30"
expect_text "$repeat_edit" "0:00:30"
passed=$((passed + 1))

type_into "$relays_edit" "02"
expect_setting PSCount "REG_DWORD 2"
expect_text "$relays_edit" "2"
passed=$((passed + 1))

# 12.5 is 0x4029000000000000, stored as its bytes little-endian.
type_into "$tar_edit_1" "12.50"
expect_setting PS2.TarV "REG_BINARY 0000000000002940"
expect_text "$tar_edit_1" "12.5"
[[ "$(setting PS2.TolV)" == "REG_BINARY 9a9999999999b93f" ]] || e2e_fail "PS2.TolV changed"
[[ "$(setting PS2.On)" == "REG_DWORD 1" ]] || e2e_fail "PS2.On is $(setting PS2.On)"
passed=$((passed + 1))

# With two relays the diagram's 200 rows give each relay 66: PS2's line lies at y 132, its
# low level at 154. Two cycles of 30 s fill 785 pixels, so second 22.5 of the first cycle,
# where PS2 is open, is x 294. With six relays nothing is drawn there.
for i in $(seq 50); do
    [[ "$(pixel 294 154)" == "FF00FF" ]] && break
    sleep 0.1
done
[[ "$(pixel 294 154)" == "FF00FF" ]] ||
    e2e_fail "PS2's low level is not at its two-relay place: $(pixel 294 154)"
diagram_shows FFC000 && e2e_fail "PS3 is still drawn"
passed=$((passed + 1))
echo "fields: $passed passed, 0 failed"
