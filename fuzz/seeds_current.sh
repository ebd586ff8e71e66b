#!/usr/bin/env bash
# Checks that the committed seeds (seed_*) are the ones the seed writer
# writes now, so that a change of the call format is carried into them.
# Usage: seeds_current.sh SEED_WRITER CORPUS_FOLDER SCRATCH_FOLDER
set -euo pipefail
writer=$1 corpus=$2 scratch=$3
rm -rf "$scratch"
"$writer" "$scratch" >/dev/null
status=0
for fresh in "$scratch"/seed_*; do
  committed="$corpus/$(basename "$fresh")"
  if ! cmp -s "$fresh" "$committed"; then
    echo "$committed differs from what the seed writer writes; run: $writer $corpus" >&2
    status=1
  fi
done
for committed in "$corpus"/seed_*; do
  [ -e "$scratch/$(basename "$committed")" ] || {
    echo "$committed is no longer written by the seed writer" >&2
    status=1
  }
done
exit $status
