#!/usr/bin/env bash
# The shell completions over the built tool: tests/completion.sh SOURCE_DIR BIN_DIR
set -uo pipefail
source_dir=$1
tool=$2/quendra-cli
starter=$source_dir/data/quendra-starter.xml
failed=0

# shellcheck source=../data/completion/quendra-cli.bash
source "$source_dir/data/completion/quendra-cli.bash"

# What bash offers for a command line whose last word is being typed.
complete_line() {
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _quendra_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

expect() {
    local name=$1 expected=$2
    shift 2
    local offered
    offered=$(complete_line "$@" | sort | tr '\n' ' ')
    if [[ $offered != "$expected" ]]; then
        echo "FAIL: $name: offered '$offered', expected '$expected'"
        failed=1
    fi
}

# The commands the tool's help lists.
expect "commands beginning with t" "train translate " t
expect "commands beginning with i" "identify " i
expect "options before the command" "--db --help --version " "--"
expect "identify's options beginning with --m" "--method --min-confidence " identify --m
expect "identify's file name options" "--no-filename " identify --no
expect "values of --format" "jsonl tsv " identify --format ""
expect "values of --method" "likelihood " identify --method l
expect "the engines" "Apertium " translate --engine A
expect "codes of the --db database" "czc " --db "$starter" ngrams cz
expect "train's code, then files" "czc " --db "$starter" train cz
# After the code, train takes files.
dir=$(mktemp -d)
touch "$dir/sample.txt"
expect "train's files" "$dir/sample.txt " --db "$starter" train czc "$dir/sam"
rm -r "$dir"

# zsh: compadd and _files exist only inside a completion; these stand-ins
# print what would be offered for the word typed so far.
zsh_offers() {
    zsh -f -c '
        tool=$1 file=$2
        shift 2
        compadd() {
            local word
            for word in "$@"; do
                [[ $word == -- || ($word == -* && $word != --*) ]] && continue
                [[ $word == ${PREFIX}* ]] && print -r -- $word
            done
        }
        _files() { print -r -- "(files)" }
        words=($tool "$@")
        CURRENT=${#words}
        PREFIX=${words[CURRENT]}
        source $file' zsh "$tool" "$source_dir/data/completion/_quendra-cli" "$@" | sort | tr '\n' ' '
}

expect_zsh() {
    local name=$1 expected=$2
    shift 2
    local offered
    offered=$(zsh_offers "$@")
    if [[ $offered != "$expected" ]]; then
        echo "FAIL: zsh: $name: offered '$offered', expected '$expected'"
        failed=1
    fi
}

expect_zsh "commands beginning with t" "train translate " t
expect_zsh "identify's options beginning with --m" "--method --min-confidence " identify --m
expect_zsh "values of --format" "jsonl tsv " identify --format ""
expect_zsh "codes of the --db database" "czc " --db "$starter" ngrams cz
expect_zsh "identify's files" "(files) " identify x
exit $failed
