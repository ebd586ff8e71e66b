#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library's folders include only their own layer and the layers below
# it: api -> parts -> elements -> memory; parts -> package -> opc; host
# below all; memory includes nothing of ours.
# Names every include that points up or sideways. A new folder needs its
# line in the table below.
# Usage: include_layers.sh [SRC_DIR]   (default: src/ of this source tree)
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
if [[ ! -d "$src" ]]; then
  echo "no such folder: $src" >&2
  exit 2
fi

# The folders each folder may include.
declare -A allowed=(
  [api]="api parts elements memory package opc host records"
  [parts]="parts elements memory package opc host"
  [elements]="elements memory host"
  [memory]="memory"
  [package]="package opc host"
  [opc]="opc host"
  [host]="host"
  [records]="records"
)

status=0
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  if [[ -z "${allowed[$layer]+set}" ]]; then
    echo "$layer/: a folder without a place in the layers (add it to $0)" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#"$src"/}:$line includes $target/, above or beside $layer/" >&2
      status=1
    fi
  done < <(grep -Hn -E '^#include "[a-z_]+/' "$dir"* |
           sed -E 's/^([^:]*):([0-9]+):#include "([a-z_]+)\/.*/\1:\2:\3/')
done
exit $status
