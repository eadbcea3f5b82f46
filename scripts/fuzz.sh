#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer
# and leak checks) in build/fuzz and runs them side by side for SECONDS each
# (default 60), from the seeds in tests/fuzz/corpus. What they find is kept in
# build/fuzz/findings; the exit status is 1 when any of them found something.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build/fuzz"
targets=(database words training translation request index)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUENDRA_FUZZ=ON -DQUENDRA_BUILD_TESTS=OFF -DQUENDRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel --target "${targets[@]/%/_fuzzer}"

mkdir -p "$build/findings"
pids=()
for target in "${targets[@]}"; do
    # New inputs go to the first folder, so the seeds stay as they are.
    mkdir -p "$build/corpus/$target"
    # A whole compiled index of the fuzzer's own database is about 12 KB.
    max_len=4096
    [ "$target" = index ] && max_len=32768
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/bin/${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for index in "${!targets[@]}"; do
    target=${targets[$index]}
    if wait "${pids[$index]}"; then
        echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/$target.log" || echo 'done')"
    else
        failed=1
        echo "$target: FOUND A FAULT (log: $build/$target.log)"
        grep -E -A20 'fuzzer:|ERROR:|runtime error' "$build/$target.log" | head -40 || true
    fi
done
exit "$failed"
