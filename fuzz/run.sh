#!/usr/bin/env bash
# Runs every fuzz target for a bounded time over its committed seeds and a working corpus in the build tree.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
status=0
for target in fuzz_dos_lines fuzz_text_pager fuzz_append fuzz_key_decoder fuzz_program; do
  work=$build/fuzz/corpus/$target
  mkdir -p "$work" "$build/fuzz/artifacts"
  echo "== $target: $seconds s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz/artifacts/$target-" "$work" "$seeds/$target" 2>"$build/fuzz/$target.log"; then
    status=1
    echo "$target FAILED: see $build/fuzz/$target.log and $build/fuzz/artifacts/" >&2
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$build/fuzz/$target.log" || true
done
exit $status
