#!/usr/bin/env bash
# Sets up and runs the whole test suite: installs what a fresh Debian
# machine lacks, checks the formatting, builds with warnings as errors and
# runs every test with ctest, then again in an AddressSanitizer +
# UndefinedBehaviorSanitizer build (which also replays the fuzz corpus), and
# last runs the call-sequence fuzzer for a minute on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages build test readers fuzz

jobs=$(nproc)

if command -v clang-format >/dev/null; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
fi

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DWMLWRITER_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DWMLWRITER_SANITIZE=ON

# A crash, a leak, undefined behaviour or a broken package fails the run;
# fuzz/run.sh names the reproducer.
if command -v clang++ >/dev/null || command -v clang++-14 >/dev/null; then
  FUZZ_BUILD_DIR=build/fuzz fuzz/run.sh "${FUZZ_SECONDS:-60}"
else
  echo "clang++ not found: the fuzz smoke run is skipped" >&2
fi
