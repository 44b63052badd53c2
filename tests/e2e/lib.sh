# Shared by the end-to-end tests: a private X server, a temporary working, configuration
# and runtime folder, and waiting for windows. Source it; then call e2e_setup.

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

# Starts Xvfb on a free display and makes the folders; the program is to be started from
# $E2E_DIR/work.
e2e_setup() {
    E2E_PIDS=()
    E2E_DIR="$(mktemp -d)"
    trap e2e_cleanup EXIT
    mkdir -p "$E2E_DIR/work" "$E2E_DIR/config" "$E2E_DIR/run"
    chmod 700 "$E2E_DIR/run"
    export XDG_CONFIG_HOME="$E2E_DIR/config"
    export XDG_RUNTIME_DIR="$E2E_DIR/run"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    exec {fd}>"$E2E_DIR/display"
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 100); do
        [[ -s "$E2E_DIR/display" ]] && break
        sleep 0.1
    done
    [[ -s "$E2E_DIR/display" ]] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
}

# Prints the id of the first window whose title is exactly $1, waiting up to $2 seconds.
e2e_wait_window() {
    local title="$1" seconds="${2:-20}" i id
    for i in $(seq $((seconds * 10))); do
        id="$(xdotool search --name "^${title}\$" 2>/dev/null | head -n1 || true)"
        if [[ -n "$id" ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
