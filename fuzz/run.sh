#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS: builds the fuzz preset when needed, then runs the libFuzzer
# target TARGET for SECONDS on a scratch copy of fuzz/corpus/TARGET (the committed seeds
# stay as they are). Fails on any crash, leak, timeout or sanitizer report; the input that
# caused it is kept in build/fuzz/artifacts/TARGET/. The last lines give the statistics.
#   fuzz/run.sh fuzz_loader 60
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
cd "$(dirname "$0")/.."
if [ ! -d "fuzz/corpus/$target" ]; then
  echo "fuzz/run.sh: no seed corpus fuzz/corpus/$target" >&2
  exit 2
fi

[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target"

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp -R "fuzz/corpus/$target/." "$corpus/"
artifacts=build/fuzz/artifacts/$target
mkdir -p "$artifacts"

# -close_fd_mask=2: the system's error texts that the code under test prints would
# flood the log; libFuzzer keeps its own and the sanitizers' reports visible.
"build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -close_fd_mask=2 -dict=fuzz/ltx.dict \
  -artifact_prefix="$artifacts/" "$corpus"
