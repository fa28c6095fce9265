#!/usr/bin/env bash
# bench/wine.sh - the Windows build under Wine against its floor: the two commands that
# load a whole tree from its root, timed beside read_floor, which only opens, reads and
# splits into lines the same files (bench/read_floor.cpp).
#
#   bench/wine.sh [RUNS [TREE...]]     defaults: 7 runs of the trees 5800K:system 1M
#   OLD_WIN=old/build/windows bench/wine.sh ...   also times that Windows build
#
# A TREE is SIZE[:SHAPE] as gen_corpus takes them (SHAPE gameplay, wide or system). The
# root is configs/system.ltx in the system tree (which includes the whole tree: 5800K
# gives 478 files opened, 11,907 sections), else configs/root.ltx; FILE is the first bulk
# file of files.txt. Timed, each in the tree's folder:
#   ltx       ltx.exe sections --where ROOT
#   dry       ammo_adjust.exe --dry-run --context ROOT FILE   (the tree's ammo_adjust.ltx)
#   floor     read_floor.exe LIST    (LIST: the files the ltx command opens, `ltx files`)
# Builds the windows preset's programs and the bench preset's gen_corpus, checks one run of
# each command (status 0; with OLD_WIN, output byte-identical to the old build's), then
# times RUNS rounds, each running every program once on every tree in turns, and prints
# medians of the wall time with the ratio to the floor. Wine's server is kept running
# for the whole run, so that no round pays its start. Scratch: build/bench/wine.
set -euo pipefail
export LC_ALL=C WINEDEBUG=-all

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
shift || true
trees=("${@:-5800K:system 1M}")
read -r -a trees <<<"${trees[*]}"
work=$root/build/bench/wine
export WINEPREFIX=${WINEPREFIX:-$root/build/windows/wine}

cmake --preset windows >/dev/null
cmake --build --preset windows --target ammo_adjust ltx_command read_floor >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target gen_corpus >/dev/null
win=$root/build/windows
gen=$root/build/bench/bench/gen_corpus
floor=$win/bench/read_floor.exe

builds=(new)
declare -A dir_of=([new]=$win)
[[ -z ${OLD_WIN:-} ]] || { builds+=(old); dir_of[old]=$OLD_WIN; }

mkdir -p "$WINEPREFIX" "$work"
wineserver -p30 >/dev/null 2>&1 || true
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

# runs_ok NAME COMMAND...: one untimed run; its output to $work/NAME.out, the status after it.
runs_ok() {
    local name=$1 status=0
    shift
    "$@" >"$work/$name.out" 2>&1 || status=$?
    echo "status $status" >>"$work/$name.out"
    [[ $status -eq 0 ]] || { echo "failed ($status): $* (see $work/$name.out)" >&2; exit 1; }
}

# timed OUT COMMAND...: appends the wall time of the command in microseconds to OUT.us.
timed() {
    local out=$1
    shift
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./})) >>"$out.us"
}

median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A root_of file_of
rm -f "$work"/*.us
for tree in "${trees[@]}"; do
    size=${tree%%:*}
    shape=$([[ $tree == *:* ]] && echo "${tree#*:}" || echo gameplay)
    dir=$work/tree-${size}-$shape
    rm -rf "$dir"
    if [[ $shape == gameplay ]]; then "$gen" "$dir" "$size"; else "$gen" "$dir" "$size" "$shape"; fi
    root_of[$tree]=$([[ $shape == system ]] && echo configs/system.ltx || echo configs/root.ltx)
    file_of[$tree]=$(sed -n 2p "$dir/files.txt")
    cd "$dir"
    for build in "${builds[@]}"; do
        cp "${dir_of[$build]}/src/tool/ammo_adjust.exe" "ammo_adjust-$build.exe"
        cp "${dir_of[$build]}/src/ltxcmd/ltx.exe" "ltx-$build.exe"
        runs_ok "$build-ltx-$size-$shape" wine "ltx-$build.exe" sections --where "${root_of[$tree]}"
        runs_ok "$build-dry-$size-$shape" wine "ammo_adjust-$build.exe" --config ammo_adjust.ltx --dry-run \
            --context "${root_of[$tree]}" "${file_of[$tree]}"
        if [[ $build == old ]]; then
            for command in ltx dry; do
                cmp -s "$work/new-$command-$size-$shape.out" "$work/old-$command-$size-$shape.out" ||
                    { echo "the builds differ on $command, tree $tree (see $work/*-$command-$size-$shape.out)" >&2; exit 1; }
            done
        fi
    done
    wine ltx-new.exe files "${root_of[$tree]}" 2>/dev/null | tr -d '\r' | awk '{print $1}' >floor.list
    runs_ok "floor-$size-$shape" wine "$floor" floor.list
    echo "$tree: $(wc -l <floor.list) files opened, $(($(wc -l <"$work/new-ltx-$size-$shape.out") - 1)) sections;" \
        "floor: $(head -1 "$work/floor-$size-$shape.out")"
    cd "$root"
done
[[ $runs -gt 0 ]] || exit 0

programs=(floor)
for build in "${builds[@]}"; do programs+=("$build-ltx" "$build-dry"); done
for ((round = 1; round <= runs; ++round)); do
    echo "round $round of $runs"
    # Each round starts at another program, so that none always runs after the same one.
    for ((i = 0; i < ${#programs[@]}; ++i)); do
        program=${programs[(i + round) % ${#programs[@]}]}
        for tree in "${trees[@]}"; do
            size=${tree%%:*}
            shape=$([[ $tree == *:* ]] && echo "${tree#*:}" || echo gameplay)
            cd "$work/tree-${size}-$shape"
            case $program in
            floor) timed "$work/floor-$tree" wine "$floor" floor.list ;;
            *-ltx) timed "$work/$program-$tree" wine "ltx-${program%-ltx}.exe" sections --where "${root_of[$tree]}" ;;
            *-dry) timed "$work/$program-$tree" wine "ammo_adjust-${program%-dry}.exe" --config ammo_adjust.ltx \
                --dry-run --context "${root_of[$tree]}" "${file_of[$tree]}" ;;
            esac
            cd "$root"
        done
    done
done

echo
echo "Medians of $runs runs under $(wine --version 2>/dev/null), ms (x the floor)"
printf '%-16s %10s' tree floor
for program in "${programs[@]:1}"; do printf ' %18s' "$program"; done
echo
for tree in "${trees[@]}"; do
    floor_us=$(median "$work/floor-$tree.us")
    printf '%-16s %10.1f' "$tree" "$(awk -v f="$floor_us" 'BEGIN { print f / 1000 }')"
    for program in "${programs[@]:1}"; do
        us=$(median "$work/$program-$tree.us")
        printf ' %18s' "$(awk -v t="$us" -v f="$floor_us" 'BEGIN { printf "%.1f (%.2fx)", t / 1000, t / f }')"
    done
    echo
done
