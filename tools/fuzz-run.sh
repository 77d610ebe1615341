#!/usr/bin/env bash
# One bounded run of a libFuzzer target from its committed seeds, as the fuzz
# test preset runs each (tests/fuzz/CMakeLists.txt):
#   tools/fuzz-run.sh TARGET PROGRAM BUILD_DIR SHARES
# The target fuzzes for its share (1 of SHARES) of GYRELLE_FUZZ_SECONDS (100
# by default); any crash, leak, sanitizer report, broken oracle or timeout
# fails. New inputs go to BUILD_DIR/fuzz-corpus/TARGET, the committed seeds
# are only read; the input that failed is kept in BUILD_DIR/fuzz-findings.
set -euo pipefail
target=$1 program=$2 build=$3 shares=$4
root=$(cd "$(dirname "$0")/.." && pwd)
total=${GYRELLE_FUZZ_SECONDS:-100}
seconds=$(( (total + shares - 1) / shares ))
seeds=$root/tests/fuzz/$("$root/tools/fuzz-seeds.sh" "$target")
corpus=$build/fuzz-corpus/$target
findings=$build/fuzz-findings/$target
log=$build/fuzz-findings/$target.log
mkdir -p "$corpus" "$findings"
echo "-- $target, $seconds s from $seeds"
status=0
"$program" -max_total_time="$seconds" -timeout=30 -max_len=1024 -len_control=0 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log" || true
if [ "$status" -ne 0 ]; then
  grep -v '^ *0x' "$log" | tail -60 >&2
  echo "$target failed (exit $status); the input that did it is in $findings, the whole log in $log" >&2
  exit 1
fi
