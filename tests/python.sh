#!/usr/bin/env bash
# The installed Python module: python.sh SOURCE BUILD PYTHON SITE TEST...
# installs the build into a fresh prefix and runs the given pytest files of
# python/tests there, with the prefix's site folder on PYTHONPATH, the
# installed tool as QUENDRA_CLI; then the Python example of docs/library.md
# and the one line that prints Czech's code.
set -euo pipefail
source=$1 build=$2 python=$3 site=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PYTHONPATH="$prefix/$site" QUENDRA_CLI="$prefix/bin/quendra-cli" QUENDRA_TEST_DATA="$source/tests/data" \
    QUENDRA_SOURCE_DIR="$source"
# An installed tool keeps its data in the user's folder: an empty one here.
export XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
cd "$work"
"$python" -m pytest -q -p no:cacheprovider "${@/#/$source/python/tests/}"
