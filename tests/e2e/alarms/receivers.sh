# The alarm tests' receivers on 127.0.0.1: a CA and certificates made with openssl, an HTTPS
# webhook receiver and an SMTP server with STARTTLS and a login. Source it after e2e_setup or
# e2e_headless_setup; then alarm_certs, and start_receiver for each receiver.

ALARM_RECEIVERS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ALARM_PYTHON=/usr/bin/python3
[[ -x "$ALARM_PYTHON" ]] || ALARM_PYTHON=python3

# Makes, in $E2E_DIR/certs, a CA (ca.pem) and a server certificate it signed for 127.0.0.1
# (server.pem, server.key), and one for the same name that nobody signed (rogue.pem, rogue.key).
alarm_certs() {
    ALARM_CERTS="$E2E_DIR/certs"
    mkdir -p "$ALARM_CERTS"
    (
        cd "$ALARM_CERTS"
        openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
            -subj "/CN=Quillon test CA" 2>/dev/null
        printf 'subjectAltName=IP:127.0.0.1\n' >ext.cnf
        openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr \
            -subj "/CN=127.0.0.1" 2>/dev/null
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
            -out server.pem -days 2 -extfile ext.cnf 2>/dev/null
        openssl req -x509 -newkey rsa:2048 -nodes -keyout rogue.key -out rogue.pem -days 2 \
            -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
    ) || e2e_fail "the test certificates cannot be made"
}

alarm_free_port() {
    "$ALARM_PYTHON" -c \
        'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_receiver PID_VARIABLE SCRIPT ARGS...: starts tests/e2e/alarms/SCRIPT and waits until it
# takes connections; its pid goes into the variable named PID_VARIABLE and into E2E_PIDS.
start_receiver() {
    local pid_var="$1" script="$2" ready="$E2E_DIR/ready.$RANDOM$RANDOM"
    shift 2
    "$ALARM_PYTHON" "$ALARM_RECEIVERS/$script" "$@" "$ready" >>"$E2E_DIR/receivers.log" 2>&1 &
    E2E_PIDS+=($!)
    printf -v "$pid_var" '%s' "$!"
    e2e_wait_for 20 "$script ready" test -s "$ready"
}
