#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A shared library defines exactly the functions its version script lists
# as dynamic symbols, each as code ('T'), by its C++ signature, and each
# with the symbol version of the node that lists it as its default version
# ("name@@NODE"). The only other symbols allowed are the nodes themselves
# and the type information of MAVERR, which a thrown MAVERR may need across
# the library boundary.
# Usage: exported_symbols.sh LIBRARY [VERSION_SCRIPT [COUNT]]
# VERSION_SCRIPT defaults to src/wmlwriter.map of this source tree, and
# COUNT, the number of functions it must list, to 28 for that script.
set -euo pipefail
if [[ $# -lt 1 || $# -gt 3 ]]; then
  echo "usage: $0 LIBRARY [VERSION_SCRIPT [COUNT]]" >&2
  exit 2
fi
library=$1
map=${2:-"$(dirname "$0")/../../src/wmlwriter.map"}
count_wanted=${3:-}
[[ $# -eq 1 ]] && count_wanted=28
for file in "$library" "$map"; do
  if [[ ! -f "$file" ]]; then
    echo "no such file: $file" >&2
    exit 2
  fi
done
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The exports: every quoted signature of the version script, with the node
# ("NAME {" opens one) that lists it.
awk '
  /^[A-Za-z_][A-Za-z0-9_.]* *\{/ { node = $1 }
  /^[[:space:]]*".*";[[:space:]]*$/ {
    line = $0
    sub(/^[[:space:]]*"/, "", line); sub(/";[[:space:]]*$/, "", line)
    if (node == "") { print "a signature outside any version node: " line > "/dev/stderr"; exit 1 }
    print "T " line "@@" node
    nodes[node] = 1
  }
  END { for (n in nodes) print "A " n }
' "$map" | sort -u >"$work/expected"
count=$(grep -c '^T ' "$work/expected" || true)
if [[ -n $count_wanted && $count -ne $count_wanted ]]; then
  echo "the version script lists $count exports, not $count_wanted: $map" >&2
  exit 1
fi
if [[ $count -eq 0 ]]; then
  echo "the version script lists no exports: $map" >&2
  exit 1
fi

# "<type> <demangled name>[@@version]" for every defined dynamic symbol.
nm -DC --defined-only "$library" |
  sed -n 's/^[0-9a-fA-F]* \([A-Za-z]\) \(.*\)$/\1 \2/p' | sort -u >"$work/defined"

status=0
missing=$(comm -23 "$work/expected" "$work/defined")
if [[ -n $missing ]]; then
  echo "exports missing, defined as something other than code ('T'), or without their version:"
  sed 's/^[A-Za-z] /  /' <<<"$missing"
  status=1
fi

unexpected=$(comm -13 "$work/expected" "$work/defined" |
  grep -v -E '^[A-Za-z] typeinfo (name )?for MAVERR(@@[A-Za-z0-9_.]+)?$' || true)
if [[ -n $unexpected ]]; then
  echo "dynamic symbols that are not exports of the version script:"
  sed 's/^/  /' <<<"$unexpected"
  status=1
fi

if [[ $status -eq 0 ]]; then
  echo "the $count exports of $(basename "$map"), each with its version, and nothing else"
fi
exit $status
