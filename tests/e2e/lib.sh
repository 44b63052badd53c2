# Shared by the end-to-end tests and the measurement scripts: a private X server, a temporary
# working, configuration and runtime folder, waiting by polling, and the window's Start
# button. Source it; then call e2e_setup.

# Seconds between two looks of e2e_wait_for.
E2E_POLL=0.05

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_cleanup() {
    local pid
    {
        for pid in "${E2E_PIDS[@]}"; do
            kill -9 "$pid" || true
        done
        wait || true
    } 2>/dev/null
    rm -rf "$E2E_DIR"
}

# Runs the command (the arguments after the first two) every $E2E_POLL seconds until it
# succeeds, for at most $1 seconds; then fails naming $2, what was waited for. What the
# successful run prints is printed.
e2e_wait_for() {
    local seconds="$1" description="$2" deadline
    shift 2
    deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))  # in microseconds
    until "$@"; do
        ((${EPOCHREALTIME//[!0-9]/} < deadline)) || e2e_fail "no $description within ${seconds}s"
        sleep "$E2E_POLL"
    done
}

# Runs the calling script again in a mount name space of its own with an empty /run/lock, so
# that the machine-wide lock a copy on a loaded device library takes is the test's alone: no
# copy running on this machine and no other test run meets it there. Call it first, with the
# script's arguments: e2e_private_run_lock "$@"
e2e_private_run_lock() {
    [[ "${E2E_PRIVATE_RUN_LOCK:-}" == 1 ]] && return 0
    [[ -d /run/lock ]] || e2e_fail "no /run/lock to put a private one over"
    export E2E_PRIVATE_RUN_LOCK=1
    local as=()
    ((EUID == 0)) || as=(--user --map-root-user)
    exec unshare "${as[@]}" --mount -- bash -c \
        'mount -t tmpfs -o mode=1777 quillon-run-lock /run/lock && exec bash "$@"' bash "$0" "$@"
}

# For quillon-run, which needs no display: makes the temporary working, configuration and
# runtime folders (the last for Qt's GUI, which draws a report off screen), takes every display
# away and enters the working folder, $E2E_DIR/work. The settings and the run journal are kept
# under $XDG_CONFIG_HOME.
e2e_headless_setup() {
    E2E_PIDS=()
    E2E_DIR="$(mktemp -d)"
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_DIR/work" "$E2E_DIR/config" "$E2E_DIR/run"
    chmod 700 "$E2E_DIR/run"
    export XDG_CONFIG_HOME="$E2E_DIR/config" XDG_RUNTIME_DIR="$E2E_DIR/run"
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    cd "$E2E_DIR/work"
}

# Starts Xvfb on a free display and makes the folders; the program is to be started from
# $E2E_DIR/work and keeps its settings in $E2E_SETTINGS and its run journal in $E2E_JOURNAL.
e2e_setup() {
    E2E_PIDS=()
    E2E_DIR="$(mktemp -d)"
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_DIR/work" "$E2E_DIR/config" "$E2E_DIR/run"
    chmod 700 "$E2E_DIR/run"
    export XDG_CONFIG_HOME="$E2E_DIR/config"
    E2E_SETTINGS="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/settings.json"
    # The journal of a run that did not end, which the next start offers to resume.
    E2E_JOURNAL="$XDG_CONFIG_HOME/Morlan/Quillon_6/1.0/run-journal.json"
    export XDG_RUNTIME_DIR="$E2E_DIR/run"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    exec {fd}>"$E2E_DIR/display"
    # -noreset: without it the server resets when its last client leaves, and a program
    # started again in that moment cannot connect.
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for 10 "display from Xvfb" test -s "$E2E_DIR/display"
    export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
}

# Prints the id of the first shown window whose title is exactly $1; fails quietly when there
# is none.
e2e_shown_window() {
    local id
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)"
    [[ -n "$id" ]] && echo "$id"
}

# Prints the id of the first shown window whose title is exactly $1, waiting up to $2 seconds
# (default 20). The program has created its window before it shows it; only a shown one
# takes clicks.
e2e_wait_window() {
    e2e_wait_for "${2:-20}" "shown window \"$1\"" e2e_shown_window "$1"
}

# Clicks Start in the main window $1, once shown. With a valid stored plan Start is enabled
# before the window shows (the start-up detection checks the plan). The control panel is the
# bottom 289 pixels of the client area and Start sits at (704, 8) in it, 73 x 25, so its
# centre follows the window's height.
e2e_click_start() {
    local height
    height="$(xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: [0-9]*x//p')"
    [[ -n "$height" ]] || e2e_fail "window $1 has no geometry"
    xdotool mousemove --window "$1" 740 $((height - 289 + 20)) click 1
}

# The rows of a daily CSV file of the working folder, $1 (Log or Events), without the header
# and the CR, from every file of it so far, oldest first: a run that crosses midnight goes on
# in the next day's file.
e2e_rows() {
    local LC_COLLATE=C file  # the day's files sort by date, then _1, _2
    for file in "$1 "*.csv; do
        [[ -f "$file" ]] && tail -n +2 "$file" | tr -d '\r'
    done
    return 0
}

# Whether the events file holds an event whose Event and Relay fields are $1, as the file
# writes them: '"Halted","PS1"'.
e2e_has_event() {
    # grep reads to the end, so the pipe never breaks under pipefail.
    e2e_rows Events | cut -d, -f5,6 | grep -xF -- "$1" >/dev/null
}

# Writes the settings file the program starts from, holding whole numbers given as
# name=value: e2e_store_dwords RepeatCycleSecs=2 PSCount=1
e2e_store_dwords() {
    local pair entries=()
    for pair in "$@"; do
        entries+=("$(printf '"%s": {"type": "REG_DWORD", "data": %s}' "${pair%%=*}" "${pair#*=}")")
    done
    mkdir -p "$(dirname "$E2E_SETTINGS")"
    (
        IFS=,
        echo "{ ${entries[*]} }"
    ) >"$E2E_SETTINGS"
}

# A stored setting's data as the settings file holds it; empty while it is not stored.
e2e_stored() {
    [[ -f "$E2E_SETTINGS" ]] || return 0
    jq -r --arg name "$1" '.[$name].data // empty' "$E2E_SETTINGS"
}
