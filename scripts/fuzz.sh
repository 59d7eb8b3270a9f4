#!/usr/bin/env bash
# Runs every built libFuzzer harness for N seconds (default 20) over its kept corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shopt -s nullglob
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/corpus-work/${name}"
  mkdir -p "$work"
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  echo "fuzzing $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -print_final_stats=0 "${args[@]}" >"build/fuzz/${name}.log" 2>&1; then
    echo "fuzzer $name failed:"; tail -n 40 "build/fuzz/${name}.log"; status=1
  fi
done
exit $status
