#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up and runs the whole test suite: installs what a fresh Debian
# machine lacks, checks the formatting, builds with warnings as errors and
# runs every test with ctest, runs clang-tidy over src/ on that build, then
# runs every test again in an AddressSanitizer + UndefinedBehaviorSanitizer
# build (which also replays the fuzz corpus), and last runs the
# call-sequence fuzzer for a minute on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages build test readers fuzz package scaleout

jobs=${JOBS:-$(nproc)}

# The format and lint checks are part of the suite: a machine without the
# tools fails rather than passing unchecked code.
require_tool() {
  command -v "$1" >/dev/null || { echo "$1 not found: install the Debian package $2" >&2; exit 1; }
}
require_tool clang-format clang-format
require_tool run-clang-tidy clang-tidy

git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DWMLWRITER_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
  # Readers of the end-to-end checks come from npm into the build folder:
  # mammoth, and docx-preview (0.x: its minor version is its major one)
  # with puppeteer-core, which drives Debian's chromium and fetches no
  # browser of its own.
  npm install --prefix "$dir/readers" --no-audit --no-fund --silent \
    mammoth@1 docx-preview@0.4 puppeteer-core@24
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# The checks of .clang-tidy, on the sources as the test build compiles them.
run-clang-tidy -p build/test -j "$jobs" -quiet "$PWD/src/" >build/test/clang-tidy.log 2>&1 ||
  { cat build/test/clang-tidy.log >&2; exit 1; }
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DWMLWRITER_SANITIZE=ON

# A crash, a leak, undefined behaviour or a broken package fails the run;
# fuzz/run.sh names the reproducer.
if command -v clang++ >/dev/null || command -v clang++-14 >/dev/null; then
  FUZZ_BUILD_DIR=build/fuzz fuzz/run.sh "${FUZZ_SECONDS:-60}"
else
  echo "clang++ not found: the fuzz smoke run is skipped" >&2
fi
