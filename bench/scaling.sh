#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures how a batch of documents scales over the cores of one machine:
# `wmlreplay --out-dir DIR --jobs J` replays copies of one call script, the
# benchmark document of bench/ at N paragraphs (bench/bench_script.py), for
# each J, and reports documents per second.
#
# Builds wmlreplay and wmlbench in Release (the build folder of run.sh),
# writes the script and first checks that its replay gives the package of
# `wmlbench N` byte for byte, so that the batch writes the benchmark
# document and nothing else. Each J replays max(SCALING_MIN_DOCS,
# SCALING_DOCS_PER_JOB x J) documents (enough to keep every process busy for
# several seconds), SCALING_RUNS times, interleaved; the table gives the
# median of each J and its best run, with the load average before and
# after: other work on the machine lowers the figures.
#
# Usage: bench/scaling.sh [--plot | --update-figures]
#   --plot            also draws documents per second against J into
#                     BENCH_BUILD/figures/scaling.svg (gnuplot, installed with
#                     apt-get when missing and run as root)
#   --update-figures  the same, drawn over the committed docs/scaling.svg
# Environment: SCALING_JOBS (default "1 2 4 8 ... nproc"), SCALING_N (default
# 1000), SCALING_RUNS (default 3), SCALING_MIN_DOCS (default 200),
# SCALING_DOCS_PER_JOB (default 100), BENCH_BUILD (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."

source bench/plot.sh
take_plot_option bench/scaling.sh "$@"

cores=$(nproc)
powers_of_two() {
  local j=1 list=""
  while [ "$j" -lt "$cores" ]; do list+="$j "; j=$((j * 2)); done
  echo "$list$cores"
}
job_counts=${SCALING_JOBS:-$(powers_of_two)}
n=${SCALING_N:-1000}
runs=${SCALING_RUNS:-3}
min_docs=${SCALING_MIN_DOCS:-200}
docs_per_job=${SCALING_DOCS_PER_JOB:-100}
build=${BENCH_BUILD:-build/bench}
work=$build/scaling
results=$work/results.txt

source scripts/deps.sh
ensure_packages build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$cores" --target wmlbench wmlreplay >/dev/null
replay=$build/tools/wmlreplay

rm -rf "$work"
mkdir -p "$work/scripts"
bench/script_check.sh "$n" "$build/bench/wmlbench" "$replay" "$work" >&2

# The batch's scripts are links to the one script, named apart (the batch
# names each document after its script).
documents_for() {  # jobs
  local docs=$((docs_per_job * $1))
  echo $((docs < min_docs ? min_docs : docs))
}
largest=0
for jobs in $job_counts; do
  docs=$(documents_for "$jobs")
  [ "$docs" -gt "$largest" ] && largest=$docs
done
for ((i = 1; i <= largest; i++)); do ln -s "../S$n.json" "$(printf '%s/scripts/s%05d.json' "$work" "$i")"; done

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$results"
for ((run = 1; run <= runs; run++)); do
  for jobs in $job_counts; do
    docs=$(documents_for "$jobs")
    rm -rf "$work/out"
    batch=()
    for ((i = 1; i <= docs; i++)); do batch+=("$(printf '%s/scripts/s%05d.json' "$work" "$i")"); done
    start=$EPOCHREALTIME
    "$replay" --out-dir "$work/out" --jobs "$jobs" "${batch[@]}" >"$work/batch.log" 2>&1 || {
      cat "$work/batch.log" >&2
      exit 1
    }
    end=$EPOCHREALTIME
    rate=$(awk -v d="$docs" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", d / (e - s) }')
    echo "$jobs $run $docs $rate" >>"$results"
    printf '  jobs %-3s run %d: %5d documents, %8.1f per second\n' "$jobs" "$run" "$docs" \
      "$rate" >&2
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
table=$work/table.txt
: >"$table"
for jobs in $job_counts; do
  rate=$(awk -v j="$jobs" '$1 == j { print $4 }' "$results" | median)
  best=$(awk -v j="$jobs" '$1 == j { print $4 }' "$results" | sort -g | tail -n 1)
  echo "$jobs $rate $best" >>"$table"
done
single=$(awk 'NR == 1 { print $2 }' "$table")

echo
echo "wmlreplay --out-dir --jobs J, S($n), $(date -u +%Y-%m-%d), nproc $cores," \
  "median of $runs runs; load average $load_before before, $load_after after"
echo
echo "| jobs | documents per second | speed-up over the first | best run |"
echo "|---|---|---|---|"
while read -r jobs rate best; do
  printf '| %s | %.1f | %.2f | %.1f |\n' "$jobs" "$rate" \
    "$(awk -v r="$rate" -v s="$single" 'BEGIN { print r / s }')" "$best"
done <"$table"

if [ "$plot" = 1 ]; then
  figure=$(figure_path "$build" docs/scaling.svg)
  plot_scaling "$table" "$figure" \
    "S($n) with wmlreplay --out-dir, $(date -u +%Y-%m-%d), $cores cores, load average ${load_before%% *}"
  echo
  echo "drew $figure"
fi
