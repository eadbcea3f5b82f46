#!/usr/bin/env bash
# The committed pair table of the local engine is what its script writes: the
# records the script makes from the two pair packages the setup installs stand
# in the committed table, in the same order.
# Usage: apertiumpairs.sh SOURCE-FOLDER
set -euo pipefail
source_folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$source_folder/scripts/make-apertium-pairs.sh" "$work" apertium-eng-spa apertium-eo-en >/dev/null
grep -E '^ +\{"' "$work/apertiumpairs.h" >"$work/made"
grep -E '^ +\{"' "$source_folder/src/core/translation/apertiumpairs.h" >"$work/committed"
if [[ ! -s $work/made ]]; then
    echo "the script made no record"
    exit 1
fi
# The made records, in the committed table's order.
grep -Fx -f "$work/made" "$work/committed" >"$work/found" || true
if ! diff "$work/made" "$work/found" >"$work/differences"; then
    echo "records the script makes that the committed table lacks or holds in another order:"
    cat "$work/differences"
    exit 1
fi
echo "$(wc -l <"$work/made") records as the committed table has them"
