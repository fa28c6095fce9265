# bash completion of ammo_adjust: its options, and .ltx files (and folders, to go down
# into) after --config, --context and --tree and for the files it rewrites. Installed
# on Linux to share/bash-completion/completions/ammo_adjust.

# The .ltx files and the folders that begin with $1, as COMPREPLY.
_ammo_adjust_ltx_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -X '!*.[lL][tT][xX]' -- "$1") $(compgen -d -- "$1"))
}

_ammo_adjust() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--config=FILE": bash splits the word at "=" into "--config", "=" and FILE.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ $word == -- ]]; then
            _ammo_adjust_ltx_files "$cur"
            return
        fi
    done
    case $prev in
    --config | --context | --tree)
        _ammo_adjust_ltx_files "$cur"
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--context --tree --config --dry-run --restore --help --version --' -- "$cur"))
    else
        _ammo_adjust_ltx_files "$cur"
    fi
}
complete -F _ammo_adjust ammo_adjust
