#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shared library defines exactly the 28 exports of the public header as
# dynamic symbols, each as code ('T'), by the C++ signatures listed in the
# version script; the only other symbols allowed are the type information of
# MAVERR, which a thrown MAVERR may need across the library boundary.
# Usage: exported_symbols.sh LIBRARY [VERSION_SCRIPT]
# VERSION_SCRIPT defaults to src/wmlwriter.map of this source tree.
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 LIBRARY [VERSION_SCRIPT]" >&2
  exit 2
fi
library=$1
map=${2:-"$(dirname "$0")/../../src/wmlwriter.map"}
for file in "$library" "$map"; do
  if [[ ! -f "$file" ]]; then
    echo "no such file: $file" >&2
    exit 2
  fi
done
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The exports: every quoted signature of the version script.
sed -n 's/^[[:space:]]*"\(.*\)";[[:space:]]*$/\1/p' "$map" | sort -u >"$work/expected"
count=$(wc -l <"$work/expected")
if [[ $count -ne 28 ]]; then
  echo "the version script lists $count exports, not 28: $map" >&2
  exit 1
fi

# "<type> <demangled name>" for every defined dynamic symbol.
nm -DC --defined-only "$library" |
  sed -n 's/^[0-9a-fA-F]* \([A-Za-z]\) \(.*\)$/\1 \2/p' | sort -u >"$work/defined"

sed 's/^/T /' "$work/expected" >"$work/expected_code"
status=0

missing=$(comm -23 "$work/expected_code" "$work/defined")
if [[ -n $missing ]]; then
  echo "exports missing, or defined as something other than code ('T'):"
  sed 's/^T /  /' <<<"$missing"
  status=1
fi

unexpected=$(comm -13 "$work/expected_code" "$work/defined" |
  grep -v -E '^[A-Za-z] typeinfo (name )?for MAVERR$' || true)
if [[ -n $unexpected ]]; then
  echo "dynamic symbols that are not exports:"
  sed 's/^/  /' <<<"$unexpected"
  status=1
fi

if [[ $status -eq 0 ]]; then
  echo "the 28 exports and nothing else"
fi
exit $status
