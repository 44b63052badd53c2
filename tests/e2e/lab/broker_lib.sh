# A real broker for the lab link's tests: Debian's mosquitto on free ports of 127.0.0.1, a plain
# and a TLS listener, with a password file, an ACL file and a CA and server certificate made
# here. Source it after lib.sh and e2e_headless_setup; then lab_broker_start.
#   users: bench-1, bench-2 (each writes its own topics, reads its commands), operator (reads
#   all, writes commands), viewer (reads all); each user's password is "<user>-pw".

lab_free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The CA (ca.pem), the server's certificate for 127.0.0.1 (server.pem, server.key), a second CA
# nobody's certificate is signed by (other-ca.pem), the password and ACL files.
lab_broker_files() {
    LAB_BROKER_DIR="$E2E_DIR/broker"
    mkdir -p "$LAB_BROKER_DIR"
    local d="$LAB_BROKER_DIR"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=lab-test-ca \
        -keyout "$d/ca.key" -out "$d/ca.pem" 2>/dev/null
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=other-ca \
        -keyout "$d/other-ca.key" -out "$d/other-ca.pem" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout "$d/server.key" \
        -out "$d/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1\n' >"$d/san.ext"
    openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial \
        -days 2 -extfile "$d/san.ext" -out "$d/server.pem" 2>/dev/null
    : >"$d/passwords"
    local user
    for user in bench-1 bench-2 operator viewer; do
        mosquitto_passwd -b "$d/passwords" "$user" "$user-pw"
    done
    cat >"$d/acl" <<'ACL'
pattern readwrite quillon/%u/#
user operator
topic read quillon/#
topic write quillon/+/command
user viewer
topic read quillon/#
ACL
    chmod 644 "$d"/*
}

# Starts the broker (again, after lab_broker_stop, on the same ports): LAB_PORT plain,
# LAB_TLS_PORT with TLS, both with passwords and the ACL; its messages kept over a restart.
lab_broker_start() {
    local d="$LAB_BROKER_DIR"
    if [[ -z "${LAB_PORT:-}" ]]; then
        LAB_PORT="$(lab_free_port)"
        LAB_TLS_PORT="$(lab_free_port)"
        cat >"$d/mosquitto.conf" <<CONF
user root
per_listener_settings false
allow_anonymous false
password_file $d/passwords
acl_file $d/acl
persistence true
persistence_location $d/
autosave_interval 1
log_dest file $d/broker.log
log_type all
listener $LAB_PORT 127.0.0.1
listener $LAB_TLS_PORT 127.0.0.1
cafile $d/ca.pem
certfile $d/server.pem
keyfile $d/server.key
CONF
    fi
    mosquitto -c "$d/mosquitto.conf" 2>>"$d/broker.err" &
    LAB_BROKER_PID=$!
    E2E_PIDS+=("$LAB_BROKER_PID")
    e2e_wait_for 10 "broker listening on $LAB_PORT" \
        mosquitto_pub -h 127.0.0.1 -p "$LAB_PORT" -u viewer -P viewer-pw -t probe -n -q 0 2>/dev/null
}

lab_broker_stop() {
    kill "$LAB_BROKER_PID"
    wait "$LAB_BROKER_PID" 2>/dev/null || true
}

# The INI file's [LAB] for bench $1 on the TLS listener, its password in a file of its own, and
# any further lines given after it.
lab_ini() {
    local bench="$1"
    shift
    printf '%s-pw\n' "$bench" >"$E2E_DIR/work/$bench-password"
    chmod 600 "$E2E_DIR/work/$bench-password"
    printf '[LAB]\nBroker=mqtts://127.0.0.1:%s\nCAFile=%s\nBench=%s\nUser=%s\nPasswordFile=%s-password\n' \
        "$LAB_TLS_PORT" "$LAB_BROKER_DIR/ca.pem" "$bench" "$bench" "$bench"
    printf '%s\n' "$@"
}

# Subscribes as the viewer to $1 in the background, each message a line "topic payload" in $2.
lab_subscribe() {
    mosquitto_sub -h 127.0.0.1 -p "$LAB_PORT" -u viewer -P viewer-pw -v -q 1 -t "$1" >"$2" &
    E2E_PIDS+=($!)
}

# The payloads of topic $1 in the subscriber's file $2, one a line.
lab_payloads() {
    grep -F -- "$1 " "$2" | cut -d' ' -f2- || true
}

# The retained message of topic $1, as a subscriber that comes later gets it; empty when none.
lab_retained() {
    mosquitto_sub -h 127.0.0.1 -p "$LAB_PORT" -u viewer -P viewer-pw -t "$1" -C 1 -W 3 \
        2>/dev/null || true
}

# Whether standard input holds JSON for which the jq filter $1 holds (jq -e alone passes an
# empty input).
lab_json_is() {
    local text
    text="$(cat)"
    [[ -n "$text" ]] && jq -e "$1" <<<"$text" >/dev/null
}

# plan.json: the stored plan on a short cycle, which the plan's correction makes 4 s.
lab_short_plan() {
    "$1" plan export stored.json
    jq '.Cycle = "0:00:02" | .Relays[0].On = 0 | .Relays[0].Off = 2 | .Relays[1].On = 1 |
        .Relays[1].Off = 2' stored.json >plan.json
}
