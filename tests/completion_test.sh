#!/usr/bin/env bash
# The bash completion of both programs, sourced as bash-completion sources it: each case
# sets the words of a command line, calls the program's completion function and checks
# what it offers, sorted. Also every option that the program's --help lists is offered
# after "--", so that the completion cannot fall behind the program.
#   completion_test.sh COMPLETIONS_DIR AMMO_ADJUST LTX
set -u
completions=$(realpath "$1")
declare -A programs=([ammo_adjust]=$(realpath "$2") [ltx]=$(realpath "$3"))
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir -p cfg/sub
touch a.ltx b.LTX notes.txt cfg/c.ltx cfg/d.ini picture.svg
source "$completions/ammo_adjust.bash" || exit 1
source "$completions/ltx.bash" || exit 1
failures=0

# check FUNCTION EXPECTED WORD...: completing the last WORD of the line offers EXPECTED
# (space-separated, sorted).
check() {
    local function=$1 expected=$2
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function"
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [[ $offered != "$expected" ]]; then
        echo "FAILED: $* offers '$offered', not '$expected'"
        failures=$((failures + 1))
    fi
}

#     function      expected                                              words
check _ammo_adjust  "--config --context"                                  ammo_adjust --con
check _ammo_adjust  "--dry-run"                                           ammo_adjust a.ltx --d
check _ammo_adjust  "a.ltx b.LTX cfg"                                     ammo_adjust --config ""
check _ammo_adjust  "a.ltx b.LTX cfg"                                     ammo_adjust --config = ""
check _ammo_adjust  "cfg/c.ltx cfg/sub"                                   ammo_adjust --context cfg/
check _ammo_adjust  "a.ltx"                                               ammo_adjust --tree a
check _ammo_adjust  "a.ltx b.LTX cfg"                                     ammo_adjust --dry-run ""
check _ammo_adjust  ""                                                    ammo_adjust -- --d
check _ltx          "sections show sky"                                   ltx s
check _ltx          "condlist"                                            ltx --json c
check _ltx          "a.ltx b.LTX cfg"                                     ltx show ""
check _ltx          "--when --where"                                      ltx sections --w
check _ltx          "--backups"                                           ltx diff --b
check _ltx          ""                                                    ltx sections --class ""
check _ltx          "a.ltx b.LTX cfg"                                     ltx sections --class = AMMO ""
check _ltx          "a.ltx b.LTX cfg notes.txt picture.svg"              ltx sky --svg ""
check _ltx          "a.ltx b.LTX cfg"                                     ltx --class AMMO sections ""

# Every option of --help, offered after "--".
for program in ammo_adjust ltx; do
    for option in $("${programs[$program]}" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        COMP_WORDS=("$program" --)
        COMP_CWORD=1
        COMPREPLY=()
        "_$program"
        if ! printf '%s\n' "${COMPREPLY[@]}" | grep -qx -- "$option"; then
            echo "FAILED: $program --help lists $option, which its completion does not offer"
            failures=$((failures + 1))
        fi
    done
done
exit $((failures > 0))
