#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The call script of the benchmark document (bench_script.py) replayed by
# wmlreplay must give the package that wmlbench writes, byte for byte, so
# that a batch of such scripts measures the benchmark document.
# Usage: script_check.sh N WMLBENCH WMLREPLAY WORKDIR
# Leaves the script in WORKDIR/S<N>.json.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 N WMLBENCH WMLREPLAY WORKDIR" >&2
  exit 2
fi
n=$1 wmlbench=$2 wmlreplay=$3 work=$4
mkdir -p "$work"
rm -f "$work/wmlbench.docx" "$work/replayed.docx"
python3 "$(dirname "$0")/bench_script.py" "$n" "$work/S$n.json"
"$wmlbench" "$n" "$work/wmlbench.docx"
"$wmlreplay" "$work/S$n.json" "$work/replayed.docx" >/dev/null
if ! cmp -s "$work/wmlbench.docx" "$work/replayed.docx"; then
  echo "the replayed script S($n) does not give the package of wmlbench $n"
  exit 1
fi
echo "S($n) replayed gives the package of wmlbench $n"
