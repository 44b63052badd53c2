#!/usr/bin/env bash
# No two copies on one bench: a copy with the same settings is refused whatever its runtime
# folder, and cannot drop the running copy's journal; simulated benches with settings of their
# own run side by side; copies on the simulated bench loaded as a shared library, real boards
# to the program, are refused by the machine-wide lock whatever their settings. status names a
# live run's process and tells a killed run's as dead and to be resumed.
set -euo pipefail
program="$(realpath "$1")"
source "$(dirname "$0")/../lib.sh"
e2e_private_run_lock "$@"
library="$(cd "$(dirname "$program")/.." && pwd)/libquillon_simbench.so"
[[ -f "$library" ]] || e2e_fail "no simulated bench library at $library"

E2E_PIDS=()
E2E_DIR="$(mktemp -d)"
trap e2e_cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
for bench in a b c d; do
    mkdir -p "$E2E_DIR/$bench/work" "$E2E_DIR/$bench/config" "$E2E_DIR/$bench/run"
    chmod 700 "$E2E_DIR/$bench/run"
    printf '[GENERAL]\nPSMAX=1\n[SIMULATOR]\nNOISE=0\n' >"$E2E_DIR/$bench/work/Quillon_6.ini"
done
for bench in c d; do
    printf '[DEVICES]\nLIBRARY=%s\n' "$library" >>"$E2E_DIR/$bench/work/Quillon_6.ini"
done
settings() { echo "$E2E_DIR/$1/config/Morlan/Quillon_6/1.0"; }

# Into bench $1's working folder, with bench $2's settings and bench $3's runtime folder or
# none ("-"), in this shell.
enter() {
    cd "$E2E_DIR/$1/work"
    export XDG_CONFIG_HOME="$E2E_DIR/$2/config"
    if [[ "$3" == - ]]; then
        unset XDG_RUNTIME_DIR
    else
        export XDG_RUNTIME_DIR="$E2E_DIR/$3/run"
    fi
}
# quillon-run so placed (the first three arguments, as enter takes them), with the rest.
qrun() {
    (
        enter "$1" "$2" "$3"
        shift 3
        exec "$program" "$@"
    )
}
expect_exit() {
    local want="$1" got=0
    shift
    "$@" >"$E2E_DIR/out" 2>"$E2E_DIR/err" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(cat "$E2E_DIR/err")"
}
said() { grep -qF -- "$1" "$E2E_DIR/$2" || e2e_fail "$2 says not \"$1\": $(cat "$E2E_DIR/$2")"; }
journal_of() { test -f "$(settings "$1")/run-journal.json"; }
# Starts a run of bench $1 in the background, on its own folders, and waits until it goes.
start_bench() {
    (
        enter "$1" "$1" "$1"
        exec "$program" start --overall 1:00:00 >"$E2E_DIR/$1.out" 2>"$E2E_DIR/$1.err"
    ) &
    E2E_PIDS+=($!)  # the program's own id, as it replaced the shell started for it
    e2e_wait_for 20 "bench $1's run" journal_of "$1"
}
# Ends the copy $1 as SIGTERM does and waits for it.
end_copy() {
    kill -TERM "$1"
    wait "$1" || true
}

start_bench a
a=${E2E_PIDS[-1]}
expect_exit 0 qrun a a - status
said "A run is going in process $a: run time" out
expect_exit 0 qrun a a - status --json
jq -e --argjson pid "$a" '.State == "running" and .CopyRunning and .ProcessId == $pid' \
    "$E2E_DIR/out" >/dev/null || e2e_fail "status --json says $(cat "$E2E_DIR/out")"

# The same settings from a service, cron or sudo: no runtime folder, or another one.
for runtime in - b; do
    expect_exit 3 qrun b a "$runtime" start
    said "another copy of Quillon 6 (the window or quillon-run), process $a, uses the settings in $(settings a)" err
    expect_exit 3 qrun b a "$runtime" start --discard
    expect_exit 3 qrun b a "$runtime" plan import /dev/null
done
kill -0 "$a" || e2e_fail "the running copy was disturbed"
grep -q '"State": *"running"' "$(settings a)/run-journal.json" ||
    e2e_fail "the running copy's journal was dropped: $(cat "$(settings a)/run-journal.json")"

# Another simulated bench with its own settings runs beside it.
start_bench b
b=${E2E_PIDS[-1]}
expect_exit 0 qrun b b - status
said "A run is going in process $b: run time" out
kill -0 "$a" || e2e_fail "the first copy ended when the second started"
end_copy "$b"

# Killed, the run's copy leaves its journal saying "running", and status tells it died.
kill -KILL "$a"
{ wait "$a"; } 2>/dev/null || true
expect_exit 0 qrun a a - status
said "The run's program died (a crash, a kill or a power cut): run time" out
said "start --resume goes on with it." out
expect_exit 0 qrun a a - status --json
jq -e '.State == "died" and .CopyRunning == false and .ProcessId == null' "$E2E_DIR/out" \
    >/dev/null || e2e_fail "status --json of a killed run says $(cat "$E2E_DIR/out")"

# The boards of a loaded library are the machine's: another copy with settings of its own is
# refused for them; the lock file is one every user may lock.
start_bench c
c=${E2E_PIDS[-1]}
[[ "$(stat -c %a /run/lock/quillon6-bench.lock)" == 666 ]] ||
    e2e_fail "the machine-wide lock file is $(stat -c %a /run/lock/quillon6-bench.lock)"
expect_exit 3 qrun d d d start
said "another copy of Quillon 6 (the window or quillon-run) drives this machine's boards (it holds /run/lock/quillon6-bench.lock)" err
journal_of d && e2e_fail "the refused copy started a run"
end_copy "$c"
echo "headless locks: 5 passed, 0 failed"
