#!/bin/bash
# Runs every fuzz executable of a TH_FUZZ build for SECONDS each: run.sh BUILD_DIR WORK_DIR SECONDS.
# Each starts from its seed inputs (corpus/<name>/, read only) and the inputs it found before (kept in
# WORK_DIR/corpus/<name>/); a crash, a sanitizer report or a leak leaves its input in WORK_DIR and
# fails the run. Prints one line per target: runs, seconds, corpus size, result.
set -u
build=$1
work=$2
seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
failed=0
shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no fuzz executables in $build/tests/fuzz" >&2
    exit 1
fi
for exe in "${targets[@]}"; do
    target=$(basename "$exe")
    name=${target%_fuzz}
    seeds="$here/corpus/$name"
    found="$work/corpus/$name"
    mkdir -p "$found" "$seeds"
    log="$work/$name.log"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$name-" "$found" "$seeds" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    inputs=$(find "$found" -type f | wc -l)
    if [ $status -ne 0 ]; then
        echo "fuzz $name: FAILED (exit $status) after ${runs:-?} runs; see $log and $work/$name-*"
        failed=1
    else
        echo "fuzz $name: ${runs:-?} runs in ${took:-$seconds} s, $inputs inputs found, no finding"
    fi
done
exit $failed
