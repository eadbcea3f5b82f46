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
# The local translation engine, when it is installed and nothing answers on its
# address yet: started for this run and stopped when the program ends.
if port=$("$root/scripts/translation-server.sh" --port-to-start "$(dirname "$program")"); then
    "$root/scripts/translation-server.sh" --no-install --port "$port" >/dev/null 2>&1 &
    trap "kill $! 2>/dev/null || true" EXIT
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting Quendra in a virtual X server (xvfb-run)."
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
else
    "$program" "$@"
fi
