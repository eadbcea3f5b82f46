# bash completion for quendra-cli. The commands and options are those the
# tool's own help lists, so that they never differ from what it takes; the
# language codes are those of the database it would use.

_quendra_cli()
{
    local tool=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command= db=() positional=0 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --db)
            db=(--db "${COMP_WORDS[i + 1]}")
            ((i++))
            ;;
        --db=*) db=("${COMP_WORDS[i]}") ;;
        --format | --codes | --method | --interface | --engine | --from | --to | --only | --ignore | \
            --alternatives | --jobs | --top | --wait | --min-confidence | --encoding | --address)
            [[ -n $command ]] && ((i++))
            ;;
        -*) ;;
        *)
            if [[ -z $command ]]; then
                command=${COMP_WORDS[i]}
            else
                ((positional++))
            fi
            ;;
        esac
    done

    local IFS=$'\n' words=
    case $prev in
    --db)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --format) words=$'tsv\njsonl' ;;
    --codes) words=$'native\niso639-1\niso639-3' ;;
    --method) words=$'distance\nlikelihood' ;;
    --interface) words=$'czc\neng\nesp' ;;
    --engine) words=$("$tool" translate --list 2>/dev/null | cut -f3 | awk '!seen[$0]++') ;;
    --from | --to) words=$("$tool" "${db[@]}" languages 2>/dev/null | cut -f1) ;;
    --only | --ignore | --alternatives | --jobs | --top | --wait | --min-confidence | --encoding | --address)
        return
        ;;
    esac
    if [[ -z $words ]]; then
        if [[ -z $command ]]; then
            if [[ $cur == -* ]]; then
                words=$'--db\n--help\n--version'
            else
                words=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z]*\).*/\1/p')
            fi
        elif [[ $cur == -* ]]; then
            words=$("$tool" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        elif [[ $command == ngrams || $command == compare || ($command == train && $positional == 0) ]]; then
            words=$("$tool" "${db[@]}" languages 2>/dev/null | cut -f1)
        elif [[ $command == help ]]; then
            words=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z]*\).*/\1/p')
        else
            COMPREPLY=($(compgen -f -- "$cur"))
            return
        fi
    fi
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}

complete -o filenames -F _quendra_cli quendra-cli
