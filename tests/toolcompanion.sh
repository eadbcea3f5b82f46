#!/usr/bin/env bash
# The tool loads no network code, and hands translate and serve to its
# companion: toolcompanion.sh BINARIES (the build's folder of programs).
# Without the companion beside it, the tool still tells those commands' help
# and wrong usage itself, and fails (status 1) naming what it could not run.
set -euo pipefail
binaries=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

linked=$(ldd "$binaries/quendra-cli")
if grep -E 'libQt6(Network|HttpServer|WebSockets)' <<<"$linked"; then
    fail "quendra-cli links network libraries"
fi

cp -L "$binaries/quendra-cli" "$binaries/libquendra.so.1" "$work/"
export LC_ALL=C
"$work/quendra-cli" serve --help | grep -q '^Usage: quendra-cli serve ' || fail "no help of serve"
status=0
"$work/quendra-cli" serve --fast 2>"$work/error" || status=$?
((status == 2)) || fail "serve --fast: status $status"
grep -q -- '--fast' "$work/error" || fail "serve --fast: $(cat "$work/error")"

status=0
"$work/quendra-cli" translate --list >"$work/output" 2>"$work/error" || status=$?
# Named where an install puts it, the last place looked in.
expected="quendra-cli: $(dirname "$work")/libexec/quendra/quendra-cli-network could not be run: No such file or directory"
((status == 1)) || fail "translate without its companion: status $status"
[[ $(cat "$work/error") == "$expected" && ! -s $work/output ]] || fail "translate without its companion: $(cat "$work/error")"
echo "the tool hands over to its companion, and says so when it is missing"
