#!/usr/bin/env bash
# The lab link at the scale of a lab: $1 benches (default 50), each a quillon-run on its own
# simulated bench with eight relays and its own folders, publishing to one mosquitto on
# 127.0.0.1. Prints the broker's CPU over $2 seconds (default 30) once every bench runs, and
# the time from a bench's event to a subscriber over $3 events (default 200): each a pause
# command to a bench, whose "Lab command" event the subscriber times from the command's
# sending. Run after scripts/build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
benches="${1:-50}"
seconds="${2:-30}"
probes="${3:-200}"
source "$top/tests/e2e/lib.sh"
e2e_headless_setup
program="$top/build/app/headless/quillon-run"

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$port" >broker.conf
mosquitto -c broker.conf 2>/dev/null &
broker=$!
E2E_PIDS+=("$broker")
e2e_wait_for 10 "the broker" mosquitto_pub -h 127.0.0.1 -p "$port" -t probe -n

for ((i = 1; i <= benches; i++)); do
    mkdir -p "bench-$i/config" "bench-$i/run"
    chmod 700 "bench-$i/run"
    printf '[GENERAL]\nPSMAX=8\n[LAB]\nBroker=mqtt://127.0.0.1:%s\nBench=bench-%s\nCommands=on\n' \
        "$port" "$i" >"bench-$i/Quillon_6.ini"
    (cd "bench-$i" && XDG_CONFIG_HOME="$PWD/config" XDG_RUNTIME_DIR="$PWD/run" \
        exec "$program" start --relays 8 --overall 10:00:00 >out 2>&1) &
    E2E_PIDS+=($!)
done
mosquitto_sub -h 127.0.0.1 -p "$port" -F '%U %t %p' -t 'quillon/+/event' -t 'quillon/+/status' \
    >sub 2>/dev/null &
E2E_PIDS+=($!)
all_running() {
    local running
    running="$(grep ' quillon/[^/]*/status ' sub | awk '{print $2}' | sort -u | wc -l)"
    ((running == benches))
}
e2e_wait_for 60 "every bench on the broker" all_running

cpu_ticks() { awk '{print $14 + $15}' "/proc/$broker/stat"; }
ticks="$(getconf CLK_TCK)"
before="$(cpu_ticks)"
sleep "$seconds"
after="$(cpu_ticks)"
awk -v d="$((after - before))" -v t="$ticks" -v s="$seconds" -v n="$benches" \
    'BEGIN {printf "broker: %.2f%% of one core over %ss, %s benches\n", 100 * d / t / s, s, n}'

: >sent
for ((p = 1; p <= probes; p++)); do
    bench="bench-$(((p - 1) % benches + 1))"
    printf '%s p%s\n' "$(date +%s.%N)" "$p" >>sent
    mosquitto_pub -h 127.0.0.1 -p "$port" -t "quillon/$bench/command" \
        -m "{\"Command\": \"pause\", \"Id\": \"p$p\", \"By\": \"probe\"}"
    sleep 0.05
done
sleep 2
python3 - "$probes" <<'PY'
import json, re, sys
sent = {}
for line in open("sent"):
    at, probe = line.split()
    sent[probe] = float(at)
delays = []
for line in open("sub"):
    at, topic, payload = line.rstrip("\n").split(" ", 2)
    if not topic.endswith("/event"):
        continue
    event = json.loads(payload)
    found = re.search(r"\((p\d+)\)", event.get("Detail", ""))
    if event.get("Event") == "Lab command" and found and found.group(1) in sent:
        delays.append((float(at) - sent.pop(found.group(1))) * 1000)
delays.sort()
if not delays:
    sys.exit("no event came back")
p = lambda q: delays[min(len(delays) - 1, int(q * len(delays)))]
print(f"command to event at the subscriber: {len(delays)} of {sys.argv[1]}, median {p(0.5):.1f} ms, "
      f"p99 {p(0.99):.1f} ms, max {delays[-1]:.1f} ms")
PY
