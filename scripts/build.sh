#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [--target T]... [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
targets=()
while [[ ${1:-} == --target ]]; do
    targets+=(--target "$2")
    shift 2
done
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "${targets[@]}"
