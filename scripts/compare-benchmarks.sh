#!/usr/bin/env bash
# Runs two builds of quendra_benchmarks side by side: the same filter, the
# builds taking turns for ROUNDS rounds, and prints each benchmark's median
# real time for both and their ratio (first / second: above 1, the second is
# faster). Only ratios measured in one run mean anything on a shared machine.
#
#   scripts/compare-benchmarks.sh FIRST SECOND FILTER [ROUNDS] [-- MORE FLAGS]
#
# e.g. scripts/compare-benchmarks.sh old/quendra_benchmarks build/release/bin/quendra_benchmarks 'SharedCache' 7
set -euo pipefail
first=$1
second=$2
filter=$3
rounds=${4:-5}
shift $(($# < 4 ? $# : 4))
[[ ${1:-} == -- ]] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((round = 0; round < rounds; ++round)); do
    for side in first second; do
        program=$first
        [[ $side == second ]] && program=$second
        # One line per benchmark: name and real time in nanoseconds.
        "$program" --benchmark_filter="$filter" --benchmark_format=csv "$@" 2>/dev/null |
            awk -F, 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {
                unit = $5; gsub(/"/, "", unit); t = $3
                if (unit == "us") t *= 1e3; else if (unit == "ms") t *= 1e6; else if (unit == "s") t *= 1e9
                gsub(/"/, "", $1); print $1, t }' >>"$work/$side"
    done
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "$rounds rounds each, taking turns; medians of real time; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| benchmark | %s | %s | ratio |\n|---|---:|---:|---:|\n' "$(basename "$(dirname "$first")")/$(basename "$first")" "$(basename "$(dirname "$second")")/$(basename "$second")"
awk '{ print $1 }' "$work/first" | awk '!seen[$0]++' | while read -r name; do
    a=$(awk -v n="$name" '$1 == n { print $2 }' "$work/first" | median)
    b=$(awk -v n="$name" '$1 == n { print $2 }' "$work/second" | median)
    awk -v n="$name" -v a="$a" -v b="$b" 'BEGIN {
        u = "ns"; s = 1
        if (a >= 1e6) { u = "ms"; s = 1e6 } else if (a >= 1e3) { u = "µs"; s = 1e3 }
        printf "| %s | %.3g %s | %.3g %s | %.2f× |\n", n, a / s, u, b / s, u, a / b }'
done
