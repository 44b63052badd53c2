#!/usr/bin/env bash
# Both programs' --help and --version with no display at all, as a package build or a script
# on a server runs them: each answers, and says so by its exit code when it cannot write the
# answer. quillon-run without a command names every command its help lists.
set -euo pipefail
program="$1"
window="$(dirname "$program")/../quillon6"
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/../package_lib.sh"

e2e_headless_setup
version="$(package_version)"
out="$E2E_DIR/out"
err="$E2E_DIR/err"

# Runs $2... and checks it ends with code $1.
expect_exit() {
    local want="$1" got=0
    shift
    timeout 20 "$@" >"$out" 2>"$err" || got=$?
    [[ "$got" == "$want" ]] || e2e_fail "$* ended with $got, not $want: $(head -c 500 "$err")"
}
# Runs $1... into a full disk: it must end with another code than 0 and one line saying why.
expect_cannot_write() {
    local got=0
    timeout 20 "$@" >/dev/full 2>"$err" || got=$?
    [[ "$got" != 0 && "$(wc -l <"$err")" == 1 ]] ||
        e2e_fail "$* into a full disk ended with $got: $(head -c 500 "$err")"
}

for answer in "$window --help:Usage: quillon6 [options]" "$window --version:Quillon_6 $version" \
    "$program --help:Usage: quillon-run COMMAND [OPTIONS]" "$program --version:quillon-run $version"; do
    read -ra command <<<"${answer%%:*}"
    expect_exit 0 "${command[@]}"
    [[ "$(head -n1 "$out")" == "${answer#*:}" ]] || e2e_fail "${command[*]} said: $(head -c 300 "$out")"
    expect_cannot_write "${command[@]}"
done

expect_exit 0 "$program" --help
commands="$(sed -n 's/^  \(start\|status\|plan [a-z]*\|report [a-z]*\) .*/\1/p' "$out")"
[[ "$(wc -l <<<"$commands")" == 6 ]] || e2e_fail "the help lists these commands: $commands"
expect_exit 4 "$program"
while read -r command; do
    grep -qF -- "$command" "$err" || e2e_fail "without a command it names not $command: $(cat "$err")"
done <<<"$commands"
echo "help and version: 3 passed, 0 failed"
