#!/usr/bin/env bash
# Runs the Linux stage's tests N times, in a shuffled order when asked, and prints how often
# each test failed: a test of a GoogleTest program by its name, any other (an end-to-end
# script, or a program that died before it could say which test) by its CTest name.
#   repeat-tests.sh N [--shuffle]
# Each run's output is kept in build/repeat-tests/. Exits non-zero when any run failed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
runs="${1:?usage: repeat-tests.sh N [--shuffle]}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "N must be a whole number above 0" >&2; exit 2; }
shuffle="${2:-}"
[[ -z "$shuffle" || "$shuffle" == --shuffle ]] || { echo "unknown option $shuffle" >&2; exit 2; }

scripts/build.sh
logs="$top/build/repeat-tests"
rm -rf "$logs"
mkdir -p "$logs"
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
done | sort | uniq -c | sort -rn |
    awk -v runs="$runs" '{ printf "%-80s failed %d of %d\n", $2, $1, runs }' >"$logs/summary.txt"

if [[ -s "$logs/summary.txt" ]]; then
    cat "$logs/summary.txt"
else
    echo "every test passed in all $runs runs"
fi
echo "$((runs - failed_runs)) of $runs runs passed"
((failed_runs == 0))
