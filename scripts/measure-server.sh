#!/usr/bin/env bash
# Measures quendra-cli serve over loopback with wrk: requests per second and
# the 50th and 99th percentile latency at 1, 8 and 64 connections, for texts
# of 50 and of 500 characters (POST /identify with {"text": ...}), against the
# starter database. Each run is bounded in time (--seconds, default 10) and
# every request in time (2 s); a run that gets any answer but 200, or any
# socket error, is reported as failed and the script exits 1.
#
#   scripts/measure-server.sh [--seconds S] [--jobs N]
#
# QUENDRA_CLI names the tool (default: build/release/bin/quendra-cli, built
# when missing). The texts are the everyday sentences written for the project
# (tests/data/everyday-sentences.tsv), each language's run together and cut to
# the length, the languages in turn. wrk runs on as many threads as there are
# connections, at most half the cores; the server on --jobs threads (default:
# the other half).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seconds=10
cores=$(nproc)
jobs=$(((cores + 1) / 2))
while [[ $# -gt 0 ]]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds S] [--jobs N]" >&2; exit 2 ;;
    esac
done
if ! command -v wrk >/dev/null; then
    echo "wrk is missing: scripts/setup.sh installs it" >&2
    exit 1
fi
tool=${QUENDRA_CLI:-$root/build/release/bin/quendra-cli}
if [[ -z ${QUENDRA_CLI:-} && ! -x $tool ]]; then
    "$root/scripts/build.sh" "$root/build/release" --target quendra-cli -DCMAKE_BUILD_TYPE=Release
fi

work=$(mktemp -d)
server=
cleanup() {
    if [[ -n $server ]]; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
cp "$root/data/quendra-starter.xml" "$work/quendra.xml"

# One JSON body a line, per length.
python3 - "$root/tests/data/everyday-sentences.tsv" "$work" <<'EOF'
import json, sys
sentences = {}
for line in open(sys.argv[1], encoding='utf-8'):
    if line.startswith('#') or not line.strip():
        continue
    code, _, _, sentence = line.rstrip('\n').split('\t')
    sentences.setdefault(code, []).append(sentence)
for length in (50, 500):
    with open(f'{sys.argv[2]}/bodies-{length}.txt', 'w', encoding='utf-8') as out:
        for code in sorted(sentences):
            text = ' '.join(sentences[code])
            while len(text) < length:
                text += ' ' + text
            for start in range(0, 10):
                piece = text[start * 7:start * 7 + length]
                out.write(json.dumps({'text': piece}, ensure_ascii=False) + '\n')
EOF

# Each wrk thread goes through the bodies in turn.
cat >"$work/post.lua" <<'EOF'
local bodies = {}
local at = 1
function init(args)
    for line in io.lines(args[1]) do bodies[#bodies + 1] = line end
    at = math.random(#bodies)
end
function request()
    local body = bodies[at]
    at = at % #bodies + 1
    return wrk.format("POST", "/identify", {["Content-Type"] = "application/json"}, body)
end
EOF

"$tool" --db "$work/quendra.xml" serve --listen 127.0.0.1:0 --jobs "$jobs" --max-connections 1024 \
    2>"$work/server.log" &
server=$!
port=
for _ in $(seq 1 300); do
    port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/server.log" | grep -o '[0-9]*$' || true)
    [[ -n $port ]] && break
    kill -0 "$server" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.1
done
[[ -n $port ]] || { echo "the server did not start" >&2; exit 1; }

# wrk's latency in its own units, as milliseconds.
milliseconds() {
    awk -v value="$1" 'BEGIN {
        n = value + 0; unit = value; sub(/^[0-9.]+/, "", unit)
        if (unit == "us") n /= 1000; else if (unit == "s") n *= 1000; else if (unit == "m") n *= 60000
        printf "%.3f", n }'
}

failed=0
echo "quendra-cli serve, $jobs server threads, $cores cores, ${seconds} s per run"
echo
echo "| text | connections | requests/s | p50 ms | p99 ms | requests | failed |"
echo "|---|---|---|---|---|---|---|"
for length in 50 500; do
    for connections in 1 8 64; do
        threads=$((connections < (cores + 1) / 2 ? connections : (cores + 1) / 2))
        out=$(wrk -t "$threads" -c "$connections" -d "${seconds}s" --timeout 2s --latency \
            -s "$work/post.lua" "http://127.0.0.1:$port" -- "$work/bodies-$length.txt")
        rate=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
        p50=$(milliseconds "$(awk '$1 == "50%" {print $2}' <<<"$out")")
        p99=$(milliseconds "$(awk '$1 == "99%" {print $2}' <<<"$out")")
        total=$(awk '/requests in/ {print $1}' <<<"$out")
        non2xx=$(awk '/Non-2xx/ {print $NF}' <<<"$out")
        errors=$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' <<<"$out")
        bad=$((${non2xx:-0} + ${errors:-0}))
        ((bad == 0)) || failed=1
        echo "| $length | $connections | $rate | $p50 | $p99 | $total | $bad |"
    done
done
exit "$failed"
