#!/usr/bin/env bash
# Measures the throughput of identifying lines on one machine: quendra-cli
# identify --lines with --jobs 1, 2 and 4, and examples/dask/identify_lines.py
# on a local cluster of 1, 2 and 4 workers, over the everyday sentences of
# tests/data repeated REPEAT times (12000: 3,840,000 lines, 192 MB), with the
# likelihood method and the starter database. Prints lines per second, the
# median of ROUNDS runs each (the Dask runs include starting the cluster and
# writing the parts), and the seconds a Dask run takes for one line: what
# starting and stopping the cluster costs.
#   scripts/measure-scale.sh [REPEAT] [ROUNDS]
# Uses build/release (built when missing): its tool and its Python module.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
repeat=${1:-12000}
rounds=${2:-3}
build="$root/build/release"
[[ -x $build/bin/quendra-cli ]] || "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v '^#' "$root/tests/data/everyday-sentences.tsv" | grep . | cut -f4 >"$work/one.txt"
for ((i = 0; i < repeat; i++)); do cat "$work/one.txt"; done >"$work/lines.txt"
lines=$(wc -l <"$work/lines.txt")
database="$build/bin/quendra-starter.xml"
export PYTHONPATH="$build/python"
echo "$lines lines, $(($(stat -c %s "$work/lines.txt") / 1000000)) MB; lines per second, median of $rounds"

median_seconds() {  # command...
    local times=()
    for ((round = 0; round < rounds; round++)); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p"
}
median_rate() {  # command...
    local middle
    middle=$(median_seconds "$@")
    echo "$(echo "$lines / $middle" | bc) lines/s ($middle s)"
}

for jobs in 1 2 4; do
    echo "quendra-cli --jobs $jobs: $(median_rate "$build/bin/quendra-cli" --db "$database" identify --lines \
        --method likelihood --jobs "$jobs" "$work/lines.txt")"
done
echo "one line" >"$work/one-line.txt"
for workers in 1 2 4; do
    echo "Dask, $workers local workers, one line: $(median_seconds /usr/bin/python3 "$root/examples/dask/identify_lines.py" \
        "$work/one-line.txt" --out "$work/out-one" --workers "$workers" --database "$database") s"
done
for workers in 1 2 4; do
    echo "Dask, $workers local workers: $(median_rate /usr/bin/python3 "$root/examples/dask/identify_lines.py" \
        "$work/lines.txt" --out "$work/out" --workers "$workers" --database "$database" --block-mb 2)"
done
