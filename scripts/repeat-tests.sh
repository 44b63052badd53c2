#!/usr/bin/env bash
# Repeats the Linux stage's tests and prints how often each test failed.
#   repeat-tests.sh N [--shuffle]   the whole suite through CTest, N times, in a shuffled order
#                                   when asked: a test of a GoogleTest program by its name, any
#                                   other (an end-to-end script, or a program that died before
#                                   it could say which test) by its CTest name
#   repeat-tests.sh --fast N        each GoogleTest program on its own, N times over in one
#                                   process, shuffled: once on all cores, once pinned to one
#                                   core; a test that brought its program down is named too
# Each run's output is kept in build/repeat-tests/. Exits non-zero when any run failed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
usage="usage: repeat-tests.sh N [--shuffle] | repeat-tests.sh --fast N"
fast=
if [[ "${1:-}" == --fast ]]; then
    fast=1
    shift
fi
runs="${1:?$usage}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "N must be a whole number above 0" >&2; exit 2; }
shuffle="${2:-}"
if [[ -n "$fast" ]]; then
    [[ -z "$shuffle" ]] || { echo "$usage" >&2; exit 2; }
else
    [[ -z "$shuffle" || "$shuffle" == --shuffle ]] || { echo "unknown option $shuffle" >&2; exit 2; }
fi

scripts/build.sh
logs="$top/build/repeat-tests"
rm -rf "$logs"
mkdir -p "$logs"

# Prints "count name" for each name a line of the input gives, once per line.
tally() { sort | uniq -c | sort -rn; }

if [[ -n "$fast" ]]; then
    failed_runs=0
    : >"$logs/failures.txt"
    for mode in all-cores one-core; do
        pin=()
        [[ "$mode" == one-core ]] && pin=(taskset -c 0)
        for program in build/tests/tests_*; do
            [[ -x "$program" && -f "$program" ]] || continue
            name="$(basename "$program")"
            log="$logs/$name.$mode.log"
            started=$SECONDS
            if (cd build/tests && QT_QPA_PLATFORM=offscreen "${pin[@]}" "./$name" \
                    --gtest_repeat="$runs" --gtest_shuffle >"$log" 2>&1); then
                echo "$name, $mode, $runs times: passed in $((SECONDS - started)) s"
            else
                code=$?
                failed_runs=$((failed_runs + 1))
                echo "$name, $mode, $runs times: FAILED (exit code $code) in $((SECONDS - started)) s ($log)"
            fi
            # A test's own failure line carries its time; a test begun and never ended took
            # its program down with it.
            awk -v mode="$mode" '
                /^\[ RUN      \] / { running = $4 }
                /^\[       OK \] / { running = "" }
                /^\[  FAILED  \] [^ ]+ \(/ { print $4 " (" mode ")"; running = "" }
                END { if (running != "") print running " (" mode ", its program died)" }
            ' "$log" >>"$logs/failures.txt"
        done
    done
    tally <"$logs/failures.txt" |
        awk -v runs="$runs" '{ c = $1; $1 = ""; printf "%-90s failed %d of %d\n", substr($0, 2), c, runs }' \
            >"$logs/summary.txt"
    if [[ -s "$logs/summary.txt" ]]; then
        cat "$logs/summary.txt"
    else
        echo "every test passed $runs times in every program, on all cores and on one"
    fi
    ((failed_runs == 0))
    exit
fi

failed_runs=0
for ((run = 1; run <= runs; run++)); do
    log="$logs/run-$run.log"
    started=$SECONDS
    if [[ -n "$shuffle" ]]; then
        export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$run
    fi
    if ctest --test-dir build --output-on-failure -j2 >"$log" 2>&1; then
        echo "run $run of $runs: passed in $((SECONDS - started)) s"
    else
        failed_runs=$((failed_runs + 1))
        echo "run $run of $runs: FAILED in $((SECONDS - started)) s ($log)"
    fi
done

# Each failing test once per run: GoogleTest's "[  FAILED  ] Suite.Name" lines, and a program
# CTest reports as failed whose output names no failed test (a script, or a program that died).
for ((run = 1; run <= runs; run++)); do
    awk '
        function end_block() { if (program != "" && !named) failed[program] = 1; program = "" }
        /^ *Start +[0-9]+: / || /^ *[0-9]+\/[0-9]+ Test +#/ || /^[0-9]+% tests passed/ { end_block() }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / && !/ Passed / { program = $4; named = 0 }
        /^\[  FAILED  \] / && $4 ~ /\./ { failed[$4] = 1; named = 1 }
        END { end_block(); for (name in failed) print name }
    ' "$logs/run-$run.log"
done | tally |
    awk -v runs="$runs" '{ printf "%-80s failed %d of %d\n", $2, $1, runs }' >"$logs/summary.txt"

if [[ -s "$logs/summary.txt" ]]; then
    cat "$logs/summary.txt"
else
    echo "every test passed in all $runs runs"
fi
echo "$((runs - failed_runs)) of $runs runs passed"
((failed_runs == 0))
