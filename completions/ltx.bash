# bash completion of ltx: its commands as the first word, its options, and .ltx files
# (and folders, to go down into) for the files it loads; after --svg any file, and
# nothing after an option that takes a name or a colour. Installed on Linux to
# share/bash-completion/completions/ltx.

# The .ltx files and the folders that begin with $1, as COMPREPLY.
_ltx_ltx_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.[lL][tT][xX]' -- "$1") $(compgen -d -- "$1"))
}

_ltx() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--class=C": bash splits the word at "=" into "--class", "=" and C.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    case $prev in
    --svg)
        local IFS=$'\n'
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --class | --has | --when | --cycle | --keys | --match)
        COMPREPLY=()
        return
        ;;
    esac
    # The command is the first word that is no option, or none yet.
    local word command="" options=1 i
    for ((i = 1; i < COMP_CWORD; ++i)); do
        word=${COMP_WORDS[i]}
        if [[ $options == 1 && $word == -- ]]; then
            options=0
        elif [[ $options == 1 && $word == -* ]]; then
            case $word in
            --class | --has | --when | --cycle | --keys | --match | --svg)
                # Its value, and the "=" before it when bash split one off.
                [[ ${COMP_WORDS[i + 1]} == = ]] && ((++i))
                ((++i))
                ;;
            esac
        elif [[ -z $command ]]; then
            command=$word
        fi
    done
    if [[ $options == 1 && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--class --has --where --all --when --json --svg --cycle --match
                                  --keys --backups --help --' -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'sections show get condlist files sky diff table' -- "$cur"))
    else
        _ltx_ltx_files "$cur"
    fi
}
complete -F _ltx ltx
