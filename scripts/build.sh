#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh DIR [--target T] [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
targets=()
if [[ ${1:-} == --target ]]; then
    targets=(--target "$2")
    shift 2
fi
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "${targets[@]}"
