#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up and runs the main job: installs what a fresh Debian machine lacks,
# builds the library and its tools, and writes the sample document.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages build

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -x build/release/tools/wmlreplay ]; then
  out=${1:-$PWD/sample.docx}
  build/release/tools/wmlreplay --sample "$out"
  echo "sample document: $out"
else
  echo "built build/release/src/libwmlwriter.so (the sample writer is not built yet)"
fi
