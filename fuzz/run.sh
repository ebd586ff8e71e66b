#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and libFuzzer, under AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs one of them for a bounded time on
# its committed corpus. A crash, a leak, undefined behaviour or a failed
# package check fails the script, which names the reproducer.
#
# Usage: fuzz/run.sh [SECONDS [TARGET]]          (defaults: 60, api_sequence)
# Environment: FUZZ_BUILD_DIR (default build/fuzz), FUZZ_JOBS (parallel
# fuzzing processes, default 1), JOBS (build jobs, default all cores),
# CLANGXX and CLANG (the compilers).
#
# New inputs go to $FUZZ_BUILD_DIR/corpus/TARGET, never into fuzz/corpus;
# copy one there by hand when it is worth keeping. To replay a reproducer:
#   $FUZZ_BUILD_DIR/fuzz/TARGET_fuzz REPRODUCER
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
target=${2:-api_sequence}
build=${FUZZ_BUILD_DIR:-build/fuzz}
jobs=${FUZZ_JOBS:-1}

find_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null; then
      command -v "$name"
      return 0
    fi
  done
  return 1
}
clangxx=${CLANGXX:-$(find_tool clang++ clang++-14)} || {
  echo "fuzz/run.sh: clang++ not found" >&2
  exit 1
}
clang=${CLANG:-$(find_tool clang clang-14)} || {
  echo "fuzz/run.sh: clang not found" >&2
  exit 1
}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_C_COMPILER="$clang" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWMLWRITER_FUZZ=ON -DWMLWRITER_SANITIZE=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${target}_fuzz" >/dev/null

fuzzer="$build/fuzz/${target}_fuzz"
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
log="$build/$target.log"
mkdir -p "$corpus" "$artifacts"
before=$(ls "$artifacts" | wc -l)

options=(-max_len=65536 -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
         -max_total_time="$seconds" -artifact_prefix="$artifacts/")
if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs"); fi

echo "fuzzing $target for ${seconds}s (log: $log)"
status=0
"$fuzzer" "${options[@]}" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
# The totals: libFuzzer's final statistics, or in fork mode its last status line.
grep -E '^stat::|^Done ' "$log" || grep -E '^#[0-9]+:' "$log" | tail -n 1 || true
if [ "$status" -ne 0 ] || [ "$(ls "$artifacts" | wc -l)" -ne "$before" ]; then
  grep -E -m 5 'api_sequence_fuzz:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
    "$log" >&2 || true
  reproducer=$(ls -t "$artifacts" | head -n 1)
  echo "fuzz/run.sh: $target failed (exit $status); reproducer: $artifacts/$reproducer" >&2
  echo "replay it with: $fuzzer $artifacts/$reproducer" >&2
  exit 1
fi
echo "fuzz/run.sh: $target ran ${seconds}s without a finding"
