#!/usr/bin/env bash
# The files and arguments quillon-run reads and writes, as users and their scripts meet them,
# with no display: each refusal is exit 4 with one line on standard error, and leaves what it
# was pointed at as it was.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../lib.sh"

e2e_headless_setup
printf '[GENERAL]\nPSMAX=2\n[SIMULATOR]\nNOISE=0\n' >Quillon_6.ini
err="$E2E_DIR/err"
passed=0

# Runs the program with the arguments after the first, for at most 20 seconds (a read that
# hangs is a fault too), and checks its exit code is $1.
expect_exit() {
    local want="$1" got=0
    shift
    timeout 20 "$program" "$@" 2>"$err" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(head -c 500 "$err")"
}
# A refusal: exit 4 and one line on standard error that holds $1.
expect_refused() {
    local says="$1"
    shift
    expect_exit 4 "$@"
    [[ "$(wc -l <"$err")" == 1 ]] && grep -qF -- "$says" "$err" ||
        e2e_fail "$* said: $(head -c 500 "$err")"
}

# Writing a plan file: a regular file in a folder that is there, or standard output.
expect_exit 0 plan export plan.json
expect_exit 0 plan export - >"$E2E_DIR/out"
cmp -s plan.json "$E2E_DIR/out" || e2e_fail "plan export - wrote: $(head -c 300 "$E2E_DIR/out")"
expect_refused "standard output cannot be written" plan export - >/dev/full
expect_refused "missing/plan.json: cannot be written: the folder missing does not exist" \
    plan export missing/plan.json
[[ ! -e missing ]] || e2e_fail "plan export made the missing folder"
mkdir folder
mkfifo fifo
ln -s folder to-folder
ln -s fifo to-fifo
ln -s missing/plan.json to-missing
things=(folder fifo to-folder to-fifo to-missing)
# A device node of its own, the numbers of /dev/full: the real one is never put at risk.
if mknod full c 1 7 2>/dev/null; then
    things+=(full)
fi
for thing in "${things[@]}"; do
    before="$(stat -c %F "$thing")"
    expect_refused "$thing: cannot be written: " plan export "$thing"
    [[ "$(stat -c %F "$thing")" == "$before" && ! -e "$thing.new" ]] ||
        e2e_fail "plan export $thing left it a $(stat -c %F "$thing")"
done
ln -s plan.json link.json
echo '{}' >plan.json
expect_exit 0 plan export link.json
[[ -L link.json ]] && cmp -s plan.json "$E2E_DIR/out" || e2e_fail "plan export through a link"
passed=$((passed + 1))

# Reading a plan file or a report: a regular file, read no further than one could reach; a
# FIFO is never waited on, a device never read without end, a folder refused.
for thing in fifo to-fifo folder /dev/zero; do
    expect_refused "$thing: cannot be read: " plan import "$thing"
    expect_refused "$thing: cannot be read: " start --plan "$thing"
    expect_refused "$thing: cannot be read: " report verify "$thing"
    expect_refused "$thing: cannot be read: " report pdf "$thing"
done
head -c 1048577 /dev/zero | tr '\0' ' ' >long.json
expect_refused "long.json: cannot be read: it is longer than 1048576 bytes" plan import long.json
passed=$((passed + 1))

# A plan file an editor saved with a byte order mark is taken.
"$program" plan export - >plan.json
{ printf '\xef\xbb\xbf'; cat plan.json; } >marked.json
expect_exit 0 plan import marked.json
passed=$((passed + 1))

echo "headless files: $passed passed, 0 failed"
