#!/usr/bin/env bash
# The real program under Xvfb: one window of the designed size, a second copy refused with
# its message whatever its runtime folder, and a fresh start after the first copy was killed;
# a settings folder that cannot hold the lock; two copies on real boards (the simulated bench
# loaded as a library) with settings of their own, the second refused.
set -euo pipefail
program="$(realpath "$1")"
source "$(dirname "$0")/lib.sh"
e2e_private_run_lock "$@"
e2e_setup
cd "$E2E_DIR/work"

"$program" >"$E2E_DIR/first.log" 2>&1 &
first=$!
E2E_PIDS+=("$first")
window="$(e2e_wait_window "Vandrel Quillon 6")"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')"
[[ "$geometry" == "785x513" ]] || e2e_fail "client area is $geometry, not 785x513"

# Started by a service, cron or sudo: without the runtime folder, or with another one.
env -u XDG_RUNTIME_DIR "$program" >"$E2E_DIR/second.log" 2>&1 &
second=$!
E2E_PIDS+=("$second")
e2e_wait_window "Quillon_6 Running" >/dev/null
[[ "$(xdotool search --name '^Vandrel Quillon 6$' | wc -l)" -eq 1 ]] ||
    e2e_fail "the second copy opened a window of its own"

# Answers the box titled $2 with its OK button (Return) once it can take focus; true when the
# copy $1 has ended.
copy_ended_after_box() {
    local box
    box="$(e2e_shown_window "$2" || true)"
    if [[ -n "$box" ]] && xdotool windowfocus --sync "$box" 2>/dev/null; then
        xdotool key Return 2>/dev/null || true
    fi
    ! kill -0 "$1" 2>/dev/null
}
e2e_wait_for 10 "end of the second copy after its message" \
    copy_ended_after_box "$second" "Quillon_6 Running"
kill -0 "$first" 2>/dev/null || e2e_fail "the first copy was disturbed"
[[ "$(xdotool search --name '^Vandrel Quillon 6$')" == "$window" ]] ||
    e2e_fail "the first copy's window changed"

kill -9 "$first"
wait "$first" 2>/dev/null || true
"$program" >"$E2E_DIR/third.log" 2>&1 &
third=$!
E2E_PIDS+=("$third")
e2e_wait_window "Vandrel Quillon 6" >/dev/null
xdotool search --name '^Quillon_6 Running$' >/dev/null 2>&1 &&
    e2e_fail "a start after a killed copy was refused"

# A settings folder that cannot hold the lock file is an error that names the folder and the
# system's reason, not the message that another copy runs; that copy ends without a window.
touch "$E2E_DIR/a-file"
unusable="$E2E_DIR/a-file/Morlan/Quillon_6/1.0"
XDG_CONFIG_HOME="$E2E_DIR/a-file" "$program" >"$E2E_DIR/fourth.log" 2>&1 &
fourth=$!
E2E_PIDS+=("$fourth")
e2e_wait_window "Quillon_6" >/dev/null
xdotool search --name '^Quillon_6 Running$' >/dev/null 2>&1 &&
    e2e_fail "an unusable settings folder reads as another copy running"
[[ "$(xdotool search --name '^Vandrel Quillon 6$' | wc -l)" -eq 1 ]] ||
    e2e_fail "the copy without a lock opened a window"
grep -qF "$unusable: Not a directory" "$E2E_DIR/fourth.log" ||
    e2e_fail "the error does not name the folder and the reason: $(cat "$E2E_DIR/fourth.log")"
e2e_wait_for 10 "end of the copy without a lock after its message" \
    copy_ended_after_box "$fourth" "Quillon_6"
status=0
wait "$fourth" || status=$?
((status != 0)) || e2e_fail "the copy without a lock ended as if all went well"

# Real boards are the machine's: a copy on them with settings of its own is refused while
# another drives them.
kill -9 "$third"
wait "$third" 2>/dev/null || true
printf '[DEVICES]\nLIBRARY=libquillon_simbench.so\n' >Quillon_6.ini
mkdir -p "$E2E_DIR/other-config"
"$program" >"$E2E_DIR/fifth.log" 2>&1 &
fifth=$!
E2E_PIDS+=("$fifth")
boards_held() {
    [[ -f /run/lock/quillon6-bench.lock ]] && ! flock --nonblock /run/lock/quillon6-bench.lock true
}
e2e_wait_for 20 "the boards' lock taken" boards_held
XDG_CONFIG_HOME="$E2E_DIR/other-config" "$program" >"$E2E_DIR/sixth.log" 2>&1 &
sixth=$!
E2E_PIDS+=("$sixth")
e2e_wait_window "Quillon_6 Running" >/dev/null
e2e_wait_for 10 "end of the copy refused the boards after its message" \
    copy_ended_after_box "$sixth" "Quillon_6 Running"
kill -0 "$fifth" 2>/dev/null || e2e_fail "the copy driving the boards was disturbed"
echo "startup: 2 passed, 0 failed"
