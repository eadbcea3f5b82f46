#!/usr/bin/env bash
# Sets everything up, builds Quendra and starts it. Without a display the
# program runs in a virtual X server (Xvfb): it works, but nobody sees it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The same tree as the test command's release build; what a user runs is
# built (the program, the tool and their manual pages), not the tests.
"$root/scripts/build.sh" "$root/build/release" --target quendra --target quendra-cli --target manuals \
    -DCMAKE_BUILD_TYPE=Release

program="$root/build/release/bin/quendra"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting Quendra in a virtual X server (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
