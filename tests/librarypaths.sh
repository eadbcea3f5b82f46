#!/usr/bin/env bash
# No binary of the build looks for libraries in the working folder: an empty
# entry of its search path (as CMake leaves at the end of one it means to
# rewrite at install) is that folder to the loader. librarypaths.sh BINARY...
set -euo pipefail
status=0
for binary in "$@"; do
    path=$(readelf -d "$binary" | sed -n 's/.*Library r[a-z]*path: \[\(.*\)\]$/\1/p')
    if [[ -n $path && ($path == :* || $path == *: || $path == *::*) ]]; then
        echo "$binary looks for libraries in the working folder: \"$path\"" >&2
        status=1
    fi
done
exit $status
