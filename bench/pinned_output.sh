#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the SHA-256 of the benchmark document of 1,000 paragraphs with
# the pinned value. A change of the library's output, wanted or not, shows
# here; when it is wanted, record the new value in the pinned file.
# Skips (77) while no value is pinned.
# Usage: pinned_output.sh WMLBENCH PINNED_FILE WORKDIR
set -euo pipefail
wmlbench=$1 pinned_file=$2 work=$3
pinned=$(grep -Eo '^[0-9a-f]{64}' "$pinned_file" 2>/dev/null || true)
if [ -z "$pinned" ]; then
  echo "skipped: no SHA-256 pinned in $pinned_file"
  exit 77
fi
mkdir -p "$work"
rm -f "$work/pinned.docx"
"$wmlbench" 1000 "$work/pinned.docx"
actual=$(sha256sum "$work/pinned.docx" | cut -d' ' -f1)
if [ "$actual" != "$pinned" ]; then
  echo "output changed: SHA-256 $actual, pinned $pinned"
  exit 1
fi
echo "output unchanged: $actual"
