#!/usr/bin/env bash
# bench/run.sh - the end-to-end figures: ammo_adjust on a fresh copy of generated trees
# against cp of the same files (the floor: reading and writing every byte once) and
# against ini_peer, which merely parses every file of the tree with libinih.
#
#   bench/run.sh [RUNS [TREE...]]      defaults: 5 runs of the trees 1 10 100 100w 100k 400k
#   OLD_TOOL=old/ammo_adjust bench/run.sh ...
#   TOOL=other/ammo_adjust bench/run.sh ...   times that build of the tool instead
#   RUNS 0: only the checks below, no rounds
#
# A TREE is a size in MB (the gameplay tree from gen_corpus: many files of 8 to 512 KB),
# a size in MB with the suffix w (gen_corpus's wide tree: a few files of 2 to 8 MB with
# long sections, chains up to 10 deep, 30% ammunition, lines longer than 999 bytes, mixed
# line ends; left out of the growth from size to size), or Nk: one named file of N
# thousand small sections, each inheriting one base and setting two lines. With OLD_TOOL,
# the check also runs that build of the tool on its own fresh copy and fails unless its
# messages, status and every file it leaves are byte-identical to the new build's; the
# rounds then time it too, beside the new one, and a second table gives its figures.
#
# Builds the bench preset, generates each tree, checks one untimed run of the tool per
# tree (status 0, no error or warning), then times RUNS rounds; each round runs every
# tree, the tool (with OLD_TOOL: both builds, in turns at going first), cp and the peer,
# each on a fresh copy made and synced beforehand
# (not timed). Prints medians: wall time, MB/s of the named files, the ratio to cp, the
# peak memory (/usr/bin/time -v) against the bytes of all loaded files, also less the
# peak of the tool that only prints its usage (the process's own start-up memory), and
# the time per MB with its growth from size to size. MB means 2^20 bytes. Scratch:
# build/bench/e2e.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
sizes=("${@:-1 10 100 100w 100k 400k}")
read -r -a sizes <<<"${sizes[*]}"
work=$root/build/bench/e2e

if [[ ! -x /usr/bin/time ]]; then
    echo "installing GNU time for peak memory figures"
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y time >/dev/null; else sudo apt-get install -y time >/dev/null; fi
fi

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
tool=${TOOL:-$root/build/bench/src/tool/ammo_adjust}
gen=$root/build/bench/bench/gen_corpus
peer=$root/build/bench/bench/ini_peer
[[ -x $peer ]] || { echo "ini_peer was not built: install libinih-dev (pkg-config inih)" >&2; exit 1; }

# fresh_copy SIZE: a scratch copy of the tree with the tool beside its configuration, so
# that the tool invoked as ./ammo_adjust reads ./ammo_adjust.ltx.
fresh_copy() {
    local copy=$work/run-$1m
    rm -rf "$copy" "$work/cp-$1m"
    cp -r "$work/tree-$1m" "$copy"
    cp "${2:-$tool}" "$copy/ammo_adjust"
    mkdir "$work/cp-$1m"
    sync
}

# make_tree TREE: generates the tree and prints its summary line as gen_corpus does.
make_tree() {
    local dir=$work/tree-$1m
    rm -rf "$dir"
    if [[ $1 == *w ]]; then
        "$gen" "$dir" "${1%w}M" wide
        return
    fi
    if [[ $1 != *k ]]; then
        "$gen" "$dir" "$1M"
        return
    fi
    mkdir -p "$dir"
    rm -rf "$work/config-tree"
    "$gen" "$work/config-tree" 64K >/dev/null # for its ammo_adjust.ltx
    cp "$work/config-tree/ammo_adjust.ltx" "$dir/"
    echo sections.ltx >"$dir/files.txt"
    awk -v n="${1%k}000" 'BEGIN {
        printf "[base]\nclass = AMMO\nk_dist = 1\n\n"
        for (i = 0; i < n; ++i) printf "[s_%d]:base\nk_hit = 1.2\ninv_weight = 0.5\n\n", i }' >"$dir/sections.ltx"
    local named total
    named=$(stat -c %s "$dir/sections.ltx")
    total=$((named + $(stat -c %s "$dir/ammo_adjust.ltx")))
    echo "$dir: 2 files, $total bytes, $((${1%k}000 + 1)) sections; 1 named files, $named bytes (files.txt)"
}

# same_run TREE: runs OLD_TOOL and the new tool each on a fresh copy; fails unless
# status, messages and every file left are the same bytes.
same_run() {
    local out
    for build in old new; do
        rm -rf "$work/same-$build"
        fresh_copy "$1" "$([[ $build == old ]] && echo "$OLD_TOOL" || echo "$tool")"
        mv "$work/run-$1m" "$work/same-$build"
        (
            cd "$work/same-$build"
            mapfile -t files <files.txt
            status=0
            ./ammo_adjust "${files[@]}" >"../same-$build.txt" || status=$?
            echo "status $status" >>"../same-$build.txt"
            rm ammo_adjust
        )
    done
    if ! cmp -s "$work/same-old.txt" "$work/same-new.txt" || ! diff -r -q "$work/same-old" "$work/same-new" >/dev/null; then
        echo "the old and the new build differ on tree $1 (see $work/same-old*, $work/same-new*)" >&2
        exit 1
    fi
    echo "  same as the old build: messages, status and $(find "$work/same-new" -type f | wc -l) files byte-identical"
    rm -rf "$work/same-old" "$work/same-new"
}

# timed OUT_PREFIX COMMAND...: runs the command under /usr/bin/time -v in the current
# folder; appends the wall time in microseconds to OUT_PREFIX.us and the peak resident
# set in KiB to OUT_PREFIX.kb. Fails the script when the command fails.
timed() {
    local out=$1
    shift
    local start=$EPOCHREALTIME
    if ! /usr/bin/time -v -o "$out.time" "$@" >/dev/null; then
        echo "failed: $*" >&2
        exit 1
    fi
    local end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./})) >>"$out.us"
    awk -F': ' '/Maximum resident set size/ {print $2}' "$out.time" >>"$out.kb"
}

median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

mkdir -p "$work"
rm -f "$work"/*.us "$work"/*.kb "$work"/*.time
/usr/bin/time -v -o "$work/idle.time" "$tool" >/dev/null || true
idle_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/idle.time")
declare -A total_bytes named_bytes named_count
for size in "${sizes[@]}"; do
    summary=$(make_tree "$size")
    echo "$summary"
    # "DIR: F files, T bytes, S sections; N named files, B bytes (files.txt)"
    total_bytes[$size]=$(sed -E 's/.*files, ([0-9]+) bytes, .*/\1/' <<<"$summary")
    named_count[$size]=$(sed -E 's/.*; ([0-9]+) named files.*/\1/' <<<"$summary")
    named_bytes[$size]=$(sed -E 's/.*named files, ([0-9]+) bytes.*/\1/' <<<"$summary")

    fresh_copy "$size"
    (
        cd "$work/run-${size}m"
        mapfile -t files <files.txt
        status=0
        ./ammo_adjust "${files[@]}" >"$work/check-${size}m.txt" || status=$?
        changes=$(grep -c '^Changing' "$work/check-${size}m.txt" || true)
        # The trees give a few key lines a note longer than one read: such a key is left
        # alone with its warning, by rule, and is no problem of the tool's.
        long=" is on a line longer than 999 bytes; it is not changed$"
        kept=$(grep -cE "^WARNING: .*$long" "$work/check-${size}m.txt" || true)
        problems=$(grep -E '^(ERROR|WARNING|Error)' "$work/check-${size}m.txt" | grep -cvE "$long" || true)
        if [[ $status -ne 0 || $problems -ne 0 ]]; then
            echo "check failed for tree ${size}: status $status, $problems problem lines (see $work/check-${size}m.txt)" >&2
            exit 1
        fi
        echo "  checked: status 0, $changes values changed, $kept keys on lines longer than one read left alone, no other errors or warnings"
    )
    [[ -z ${OLD_TOOL:-} ]] || same_run "$size"
done
[[ $runs -gt 0 ]] || exit 0

builds=(tool)
[[ -z ${OLD_TOOL:-} ]] || builds+=(old)
for ((round = 1; round <= runs; ++round)); do
    echo "round $round of $runs"
    # The two builds take turns at going first: the one that runs right after the other
    # gets the memory that the other just gave back, which the system hands out faster
    # than memory it has not used for a while.
    order=("${builds[@]}")
    ((round % 2 == 1)) || order=("${builds[@]:1}" "${builds[0]}")
    for size in "${sizes[@]}"; do
        for build in "${order[@]}"; do
            fresh_copy "$size" "$([[ $build == old ]] && echo "$OLD_TOOL" || echo "$tool")"
            cd "$work/run-${size}m"
            mapfile -t files <files.txt
            timed "$work/$build-${size}m" ./ammo_adjust "${files[@]}"
        done
        timed "$work/cp-${size}m" cp --parents "${files[@]}" "$work/cp-${size}m/"
        cd "$work/tree-${size}m"
        mapfile -t loaded < <(find . -name '*.ltx' -type f)
        timed "$work/peer-${size}m" "$peer" "${loaded[@]}"
        cd "$root"
    done
done

# table BUILD: the figures of that build (tool: the new one, old: OLD_TOOL).
table() {
    local build=$1 prev_per_mb= first_per_mb= prev_size= growth=() size
    local -A tool_ms_of
    printf '%7s %6s %9s %9s %10s %9s %7s %9s %7s %9s %7s %7s %9s\n' \
        "tree" "files" "named MB" "$build ms" "$build MB/s" "cp ms" "/cp" "peer ms" "/peer" "peak MB" "peak/x" "net/x" "ms per MB"
    for size in "${sizes[@]}"; do
        tool_us=$(median "$work/$build-${size}m.us")
        cp_us=$(median "$work/cp-${size}m.us")
        peer_us=$(median "$work/peer-${size}m.us")
        peak_kb=$(median "$work/$build-${size}m.kb")
        read -r mb tool_ms tool_rate cp_ms ratio peer_ms peer_ratio peak_mb peak_x net_x per_mb < <(awk \
            -v nb="${named_bytes[$size]}" -v tb="${total_bytes[$size]}" -v t="$tool_us" -v c="$cp_us" \
            -v p="$peer_us" -v k="$peak_kb" -v i="$idle_kb" \
            'BEGIN { mb = nb / 1048576; printf "%.2f %.1f %.1f %.1f %.2f %.1f %.2f %.1f %.2f %.2f %.2f\n",
                     mb, t / 1000, mb / (t / 1e6), c / 1000, t / c, p / 1000, t / p, k / 1024, k * 1024 / tb,
                     (k - i) * 1024 / tb, t / 1000 / mb }')
        tool_ms_of[$size]=$tool_ms
        label=$([[ $size == *[kw] ]] && echo "$size" || echo "$size MB")
        printf '%7s %6s %9s %9s %10s %9s %7s %9s %7s %9s %7s %7s %9s\n' \
            "$label" "${named_count[$size]}" "$mb" "$tool_ms" "$tool_rate" "$cp_ms" "${ratio}x" "$peer_ms" \
            "${peer_ratio}x" "$peak_mb" "${peak_x}x" "${net_x}x" "$per_mb"
        [[ $size == *[kw] ]] && continue
        if [[ -n $prev_per_mb ]]; then
            growth+=("$(awk -v a="$prev_per_mb" -v b="$per_mb" -v f="$first_per_mb" -v from="$prev_size" -v to="$size" \
                'BEGIN { printf "%s -> %s MB: x%.2f (x%.2f of the first size)", from, to, b / a, b / f }')")
        else
            first_per_mb=$per_mb
        fi
        prev_per_mb=$per_mb
        prev_size=$size
    done
    echo "Time per MB from size to size:"
    for line in "${growth[@]}"; do echo "  $line"; done
    if [[ -n ${tool_ms_of[100k]:-} && -n ${tool_ms_of[400k]:-} ]]; then
        awk -v a="${tool_ms_of[100k]}" -v b="${tool_ms_of[400k]}" \
            'BEGIN { printf "400k sections take x%.2f the time of 100k\n", b / a }'
    fi
}

echo
echo "Medians of $runs runs; MB = 2^20 bytes; MB/s over the named files; peak memory against all loaded files"
echo "(peak/x: peak memory / loaded bytes; net/x: the same less the idle tool's" \
    "$(awk -v k="$idle_kb" 'BEGIN { printf "%.1f", k / 1024 }') MB; peer: ini_peer over every loaded file)"
for build in "${builds[@]}"; do
    echo
    table "$build"
done
