#!/bin/bash
# The autopilot plays whole levels headless: soak.sh BINARY WORK_DIR [MAPS] [LEVELS] [SEEDS] [SIDES]
# (defaults: maps 0-4, levels 0-9, seeds 1-10, sides 0 (baby or goat) and 1 (human); JOBS runs at once,
# default all cores). Every run must exit cleanly with no sanitizer report (leaks included when the
# build checks them) and end with a whole "bot summary:" line, and the bot must win every level for at
# least MIN_WINS (default 6) of the seeds. Prints the win table, with what the bot's character did
# summed over the seeds (from the summary lines), and writes it to WORK_DIR/soak.txt.
set -u
bin=$1
work=$2
maps=${3:-"0 1 2 3 4"}
levels=${4:-"0 1 2 3 4 5 6 7 8 9"}
seeds=${5:-"1 2 3 4 5 6 7 8 9 10"}
sides=${6:-"0 1"}
min_wins=${MIN_WINS:-6}
jobs=${JOBS:-$(nproc)}
# The longest time limit, the longest intro and the result panel's own waits, with room to spare.
play_seconds=${PLAY_SECONDS:-260}

rm -rf "$work"
mkdir -p "$work"

play() { # map level side seed
    local dir="$work/m$1-l$2-p$3-s$4"
    mkdir -p "$dir"
    "$bin" --headless --bot --data-dir "$dir" --seed "$4" --map "$1" --level "$2" --player "$3" \
        --seconds "$play_seconds" >"$dir/out.txt" 2>&1
    echo $? >"$dir/status"
}
export -f play
export bin work play_seconds

for map in $maps; do for level in $levels; do for side in $sides; do for seed in $seeds; do
    echo "$map $level $side $seed"
done; done; done; done | xargs -P "$jobs" -L 1 bash -c 'play $0 $1 $2 $3'

# The counts a run's summary line reports, in its order; summed per level and over the whole soak.
counts="toys props coins speedballs health collectibles deaths"
declare -A total
for c in $counts; do total[$c]=0; done
# One line of the table: map, level, side, wins, then the counts, each as wide as its name.
row() {
    printf "%-5s %-6s %-5s %-10s" "$1" "$2" "$3" "$4"
    shift 4
    local c
    for c in $counts; do
        printf " %*s" "${#c}" "$1"
        shift
    done
    printf "\n"
}

# A summary line with its result and every count, in the order the game writes them.
wholeSummary() {
    local pattern="^bot summary: result=(won|lost|running)"
    local c
    for c in $counts levels; do pattern+=" $c=[0-9]+"; done
    [[ $1 =~ $pattern$ ]]
}

failed=0
table="$work/soak.txt"
# shellcheck disable=SC2086
row map level side "wins/seeds" $counts >"$table"
for map in $maps; do
    for level in $levels; do
      for side in $sides; do
        wins=0
        runs=0
        declare -A sum
        for c in $counts; do sum[$c]=0; done
        for seed in $seeds; do
            dir="$work/m$map-l$level-p$side-s$seed"
            at="map $map level $level side $side seed $seed"
            runs=$((runs + 1))
            status=$(cat "$dir/status" 2>/dev/null || echo missing)
            if [ "$status" != 0 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$dir/out.txt"; then
                echo "$at: exit $status or a sanitizer report (see $dir/out.txt)"
                failed=1
            fi
            if grep -q "GameManager: level $level of map $map won" "$dir/out.txt"; then wins=$((wins + 1)); fi
            summary=$(grep -o "bot summary: .*" "$dir/out.txt" | tail -n 1)
            if ! wholeSummary "$summary"; then
                echo "$at: no whole bot summary line (see $dir/out.txt)"
                failed=1
            fi
            for c in $counts; do
                n=$(sed -n "s/.* $c=\([0-9]*\).*/\1/p" <<<"$summary")
                sum[$c]=$((sum[$c] + ${n:-0}))
            done
        done
        values=()
        for c in $counts; do
            values+=("${sum[$c]}")
            total[$c]=$((total[$c] + sum[$c]))
        done
        row "$map" "$level" "$side" "$wins/$runs" "${values[@]}" >>"$table"
        if [ $wins -lt "$min_wins" ]; then
            echo "map $map level $level side $side: the bot won $wins of $runs (at least $min_wins wanted)"
            failed=1
        fi
      done
    done
done
values=()
for c in $counts; do values+=("${total[$c]}"); done
row all "" "" "" "${values[@]}" >>"$table"
cat "$table"
exit $failed
