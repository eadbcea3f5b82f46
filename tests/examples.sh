#!/usr/bin/env bash
# Runs the examples of the README and of the tool's manual as a reader types
# them, on copies of the built programs and a fresh starter database:
# - every README line that runs build/release/bin/quendra-cli must succeed;
# - every "$ command" of docs/cli.md must print exactly the lines shown under it.
# Usage: examples.sh SOURCE-FOLDER BINARY-FOLDER
set -uo pipefail
source_folder=$1
binaries=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A folder laid out as a clone after scripts/run.sh: build/release/bin with
# the programs and what ships beside them.
place_programs() {
    mkdir -p "$1/build/release/bin"
    cp -L "$binaries/quendra-cli" "$binaries/quendra-cli-network" "$binaries/libquendra.so.1" \
        "$binaries/quendra-starter.xml" "$1/build/release/bin/"
}

# The README's examples name these files; texts written for this check.
readme="$work/readme"
place_programs "$readme"
printf 'Dobrý den, jak se máte?\nGood morning, how are you today?\nGuten Morgen, wie geht es Ihnen?\n' >"$readme/sentences.txt"
printf 'Každý člověk má právo na svobodu myšlení, svědomí a náboženství.\n' >"$readme/sample.txt"

commands=0
while IFS= read -r line; do
    command=${line#    }
    commands=$((commands + 1))
    if ! output=$(cd "$readme" && bash -o pipefail -c "$command" 2>&1); then
        echo "README example failed: $command"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
done < <(grep -E '^    .*build/release/bin/quendra-cli' "$source_folder/README.md")
if ((commands == 0)); then
    echo "no README example found"
    failures=$((failures + 1))
fi

# The manual's examples, each on a fresh starter database, with the tool on PATH.
manual="$source_folder/docs/cli.md"
examples=0
command=""
expected=""
check_example() {
    [[ -z $command ]] && return
    examples=$((examples + 1))
    local folder="$work/manual$examples"
    place_programs "$folder"
    local actual
    actual=$(cd "$folder" && PATH="$folder/build/release/bin:$PATH" bash -o pipefail -c "$command" 2>"$folder/messages")
    if [[ $actual != "$expected" ]]; then
        echo "docs/cli.md example differs: $command"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/    /'
        sed 's/^/    stderr: /' "$folder/messages"
        failures=$((failures + 1))
    fi
    command=""
    expected=""
}
while IFS= read -r line; do
    if [[ $line == '    $ '* ]]; then
        check_example
        command=${line#    \$ }
    elif [[ -n $command && $line == '    '* ]]; then
        expected+=${expected:+$'\n'}${line#    }
    else
        check_example
    fi
done <"$manual"
check_example

echo "README examples: $commands, manual examples: $examples, failed: $failures"
((failures == 0))
