#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the benchmark document of 1,000 paragraphs and checks it against
# the document's shape. Skips (77) without the shape checker or lxml.
# Usage: smoke.sh WMLBENCH CHECK_SHAPE_PY WORKDIR
set -euo pipefail
wmlbench=$1 checker=$2 work=$3
if [ ! -f "$checker" ]; then
  echo "skipped: no shape checker at $checker"
  exit 77
fi
if ! /usr/bin/python3 -c 'import lxml' 2>/dev/null; then
  echo "skipped: /usr/bin/python3 has no lxml (Debian's python3-lxml)"
  exit 77
fi
mkdir -p "$work"
rm -f "$work/smoke.docx"
"$wmlbench" 1000 "$work/smoke.docx"
/usr/bin/python3 "$checker" "$work/smoke.docx" 1000 --lib
