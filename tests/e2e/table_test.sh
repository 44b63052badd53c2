#!/usr/bin/env bash
# The real program runs eight relays on its simulated bench: the timing table beside the entry
# fields shows four columns, a fifth with the readings while the run is on, and four again
# after End. Screenshots of the window are read cell by cell.
set -euo pipefail
program="$1"
source "$(dirname "$0")/lib.sh"
e2e_setup
cd "$E2E_DIR/work"
printf '[GENERAL]\nPSMAX=8\n' >Quillon_6.ini

"$program" >"$E2E_DIR/program.log" 2>&1 &
E2E_PIDS+=($!)
window="$(e2e_wait_window "Vandrel Quillon 6")" || e2e_fail "no main window"

# The control panel is the bottom 289 pixels of the client area; the table sits at (272, 72)
# in it, cells of 64 x 16 pixels, row 0 the titles and one row per relay.
read -r _ height < <(xdotool getwindowgeometry "$window" |
    sed -n 's/ *Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
[[ -n "$height" ]] || e2e_fail "no window geometry"
panel=$((height - 289))
table_x=272
table_y=$((panel + 72))
shot="$E2E_DIR/shot.png"

# The columns that hold any ink (more than one colour) in each of the nine cell rows of a fresh
# screenshot, as 0s and 1s, rows separated by blanks.
table_columns() {
    import -window "$window" "$shot" 2>/dev/null || return 1
    convert "$shot" -crop "320x144+$table_x+$table_y" +repage -crop 64x16 +repage \
        -format '%k\n' info: |
        awk '{ row = row ($1 > 1 ? 1 : 0) } NR % 5 == 0 { rows = rows sep row; sep = " "; row = "" }
             END { print rows }'
}

# Waits up to $1 seconds for the table to show the columns $2 in all nine rows.
wait_table() {
    local deadline=$((SECONDS + $1)) seen=""
    while ((SECONDS < deadline)); do
        seen="$(table_columns || true)"
        [[ "$seen" == "$2" ]] && return 0
        sleep 0.2
    done
    echo "table columns: $seen" >&2
    return 1
}

four="11110 11110 11110 11110 11110 11110 11110 11110 11110"
five="11111 11111 11111 11111 11111 11111 11111 11111 11111"
wait_table 20 "$four" || e2e_fail "the table did not show four columns at start"

# Start is enabled once the correction timer has judged the plan, right after start. A click
# that found it disabled changes nothing, and is made again; a second click on a running
# run would pause it, so the first tick (15 ms after Start) is given plenty of time.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
started=0
for _ in 1 2 3; do
    click 740 $((panel + 20))  # Start
    if wait_table 5 "$five" 2>/dev/null; then
        started=1
        break
    fi
done
((started)) || e2e_fail "the table did not show five columns during the run"
# The readings keep changing while the run is on (the bench's supplies carry noise): three
# different pictures of the readings' column. A busy machine takes its time over each picture;
# the window tests show the readings move while the diagram stands still.
readings_column() {
    import -window "$window" "$shot" 2>/dev/null || return 1
    convert "$shot" -crop "64x128+$((table_x + 256))+$((table_y + 16))" +repage -format '%#' info:
}
declare -A seen=()
deadline=$((${EPOCHREALTIME/./} + 20000000))
while ((${#seen[@]} < 3)); do
    ((${EPOCHREALTIME/./} < deadline)) || e2e_fail "the readings stood still during the run"
    if picture="$(readings_column)"; then
        seen["$picture"]=1
    fi
done

click 740 $((panel + 52))  # End: the relays are opened one a second, then the run ends
wait_table 30 "$four" || e2e_fail "the table did not go back to four columns after End"
echo "table: 1 passed, 0 failed"
