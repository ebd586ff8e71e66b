#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times wmlwriter (bench/wmlbench) against the reference writers of the
# benchmark document: python-docx, the npm package docx and a minimal C
# writer (the floor). The references are taken from ../shared/bench/, a
# fixed folder outside the project; without it wmlwriter is measured alone.
#
# Builds wmlbench in Release, installs the peers when they are missing
# (Debian's python3-docx and python3-lxml with apt-get when run as root; the
# npm package docx into the build tree), builds the floor, then runs every
# writer in turn, interleaved, BENCH_RUNS times for each size (each round
# starts one writer later, so that no writer always follows the same one)
# and prints one table of medians with the ratios of this run.
#
# Usage: bench/run.sh [--plot | --update-figures]
#   --plot            also draws wall time and peak RSS against N for every
#                     writer (log-log) into BENCH_BUILD/figures/results.svg,
#                     then measures the throughput of a batch over the cores
#                     (bench/scaling.sh) into BENCH_BUILD/figures/scaling.svg
#   --update-figures  the same, drawn over the committed bench/results.svg
#                     and docs/scaling.svg
# Environment: BENCH_SIZES (default "1000 10000 100000"), BENCH_RUNS
# (default 3), BENCH_PYDOCX_MAX (largest N for python-docx, default 10000),
# BENCH_CHECK (1: check every writer's first output of each size against the
# shape, default 1), BENCH_BUILD (build folder, default build/bench),
# WMLWRITER_SHARED_DIR (default ../shared).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

source bench/plot.sh
take_plot_option bench/run.sh "$@"

sizes=${BENCH_SIZES:-1000 10000 100000}
runs=${BENCH_RUNS:-3}
pydocx_max=${BENCH_PYDOCX_MAX:-10000}
check=${BENCH_CHECK:-1}
build=${BENCH_BUILD:-build/bench}
shared=${WMLWRITER_SHARED_DIR:-$root/../shared}
reference=$shared/bench
peers=$build/peers
out=$build/out
python=/usr/bin/python3

as_root() { [ "$(id -u)" -eq 0 ]; }
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
apt_install() {
  local missing=() package
  for package in "$@"; do have_package "$package" || missing+=("$package"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  if as_root; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  else
    echo "missing packages (run as root to install them): ${missing[*]}" >&2
    return 1
  fi
}

# The medians of every writer, one file each, drawn by bench/plot.sh; then
# the batch throughput over the cores.
plot_results() {
  local data=$out/plot writer n
  rm -rf "$data" && mkdir -p "$data"
  for writer in "${writers[@]}"; do
    for n in $sizes; do
      [ -n "${walls[$n,$writer]:-}" ] || continue
      echo "$n ${walls[$n,$writer]} $(awk -v k="${rss[$n,$writer]}" 'BEGIN { print k / 1024 }')" \
        >>"$data/$writer.dat"
    done
  done
  local figure
  figure=$(figure_path "$build" bench/results.svg)
  plot_writers "$data" "$figure" \
    "wmlwriter and the other writers, $(date -u +%Y-%m-%d), $(nproc) cores, median of $runs runs, load average $load_before before and $load_after after" \
    "${writers[@]}"
  echo
  echo "drew $figure"
  echo
  BENCH_BUILD=$build bench/scaling.sh "$(plot_options)"
}

# ----- set up -----
source scripts/deps.sh
ensure_packages build
apt_install time
[ -x /usr/bin/time ] || { echo "run.sh needs /usr/bin/time (Debian's time)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target wmlbench >/dev/null
mkdir -p "$peers" "$out"

writers=(wmlwriter)
have_reference=0
if [ -d "$reference" ]; then
  have_reference=1
  if apt_install python3-docx python3-lxml &&
    "$python" -c 'import docx, lxml' 2>/dev/null; then
    writers+=(python-docx)
  else
    echo "python-docx is not measured: python3-docx and python3-lxml are missing" >&2
  fi
  if command -v node >/dev/null && command -v npm >/dev/null; then
    # The peer runs from its own folder, where its module resolves.
    cp "$reference/package.json" "$reference/gen_docxjs.mjs" "$peers/"
    if [ ! -d "$peers/node_modules/docx" ]; then
      (cd "$peers" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
    fi
    writers+=(docx)
  else
    echo "docx (npm) is not measured: node and npm are missing" >&2
  fi
  if cc -O2 -o "$peers/floor" "$reference/floor.c" -lz; then
    writers+=(floor)
  fi
else
  echo "no reference folder at $reference: measuring wmlwriter alone" >&2
  check=0
fi
if [ "$check" = 1 ] && ! "$python" -c 'import lxml' 2>/dev/null; then
  echo "outputs are not checked: $python has no lxml" >&2
  check=0
fi

# ----- measure -----
# Other work on the machine slows every writer: the figures name the load.
load_before=$(cut -d" " -f1 /proc/loadavg)
command_of() {  # writer N file
  case $1 in
    wmlwriter) echo "$build/bench/wmlbench $2 $3" ;;
    python-docx) echo "$python $reference/gen_pydocx.py $2 $3" ;;
    docx) echo "node $peers/gen_docxjs.mjs $2 $3" ;;
    floor) echo "$peers/floor $2 $3" ;;
  esac
}

declare -A walls rss bytes users systems
results=$out/results.txt
: >"$results"
count=${#writers[@]}
for n in $sizes; do
  for ((run = 1; run <= runs; run++)); do
    for ((turn = 0; turn < count; turn++)); do
      writer=${writers[$(((run - 1 + turn) % count))]}
      if [ "$writer" = python-docx ] && [ "$n" -gt "$pydocx_max" ]; then continue; fi
      file=$out/$writer-$n.docx
      rm -f "$file"
      start=$EPOCHREALTIME
      # shellcheck disable=SC2046
      /usr/bin/time -v -o "$out/time.txt" $(command_of "$writer" "$n" "$file") >/dev/null
      end=$EPOCHREALTIME
      wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
      kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt")
      user=$(awk -F': ' '/User time/ { print $2 }' "$out/time.txt")
      sys=$(awk -F': ' '/System time/ { print $2 }' "$out/time.txt")
      size=$(stat -c %s "$file")
      echo "$n $writer $run $wall $kb $size $user $sys" >>"$results"
      printf '  N=%-7s %-12s run %d: %8.4f s (user %s, sys %s) %8d KB %10d bytes\n' "$n" \
        "$writer" "$run" "$wall" "$user" "$sys" "$kb" "$size" >&2
      if [ "$check" = 1 ] && [ "$run" = 1 ]; then
        lib=""
        [ "$writer" = wmlwriter ] && lib=--lib
        "$python" "$reference/check_shape.py" "$file" "$n" $lib >&2
      fi
    done
  done
done

# The empty document's peak RSS, which the per-paragraph figures leave out.
empty_rss=$(for ((run = 1; run <= runs; run++)); do
  /usr/bin/time -v -o "$out/time.txt" "$build/bench/wmlbench" 0 "$out/empty.docx" >/dev/null
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$out/time.txt"
done | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

# ----- report -----
load_after=$(cut -d" " -f1 /proc/loadavg)
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for n in $sizes; do
  for writer in "${writers[@]}"; do
    grep -q "^$n $writer " "$results" || continue
    walls[$n,$writer]=$(awk -v n="$n" -v w="$writer" '$1 == n && $2 == w { print $4 }' "$results" | median)
    rss[$n,$writer]=$(awk -v n="$n" -v w="$writer" '$1 == n && $2 == w { print $5 }' "$results" | median)
    bytes[$n,$writer]=$(awk -v n="$n" -v w="$writer" '$1 == n && $2 == w { print $6; exit }' "$results")
    users[$n,$writer]=$(awk -v n="$n" -v w="$writer" '$1 == n && $2 == w { print $7 }' "$results" | median)
    systems[$n,$writer]=$(awk -v n="$n" -v w="$writer" '$1 == n && $2 == w { print $8 }' "$results" | median)
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print "-" }'; }

echo
echo "wmlwriter benchmark, $(date -u +%Y-%m-%d), nproc $(nproc), median of $runs runs," \
  "load average $load_before before, $load_after after"
echo
echo "| N | writer | wall s | peak RSS MB | output bytes | user s | sys s |"
echo "|---|---|---|---|---|---|---|"
for n in $sizes; do
  for writer in "${writers[@]}"; do
    [ -n "${walls[$n,$writer]:-}" ] || continue
    printf '| %s | %s | %.4f | %.1f | %s | %.2f | %.2f |\n' "$n" "$writer" "${walls[$n,$writer]}" \
      "$(awk -v k="${rss[$n,$writer]}" 'BEGIN { print k / 1024 }')" "${bytes[$n,$writer]}" \
      "${users[$n,$writer]}" "${systems[$n,$writer]}"
  done
done
echo "(wall, RSS, user and sys are medians, each of its own; the output is the first run's)"

if [ "$have_reference" = 1 ]; then
  echo
  echo "| N | wmlwriter / peer | wall ratio | RSS ratio |"
  echo "|---|---|---|---|"
  for n in $sizes; do
    for writer in "${writers[@]}"; do
      [ "$writer" = wmlwriter ] && continue
      [ -n "${walls[$n,$writer]:-}" ] || continue
      printf '| %s | %s | %s | %s |\n' "$n" "$writer" \
        "$(ratio "${walls[$n,wmlwriter]}" "${walls[$n,$writer]}")" \
        "$(ratio "${rss[$n,wmlwriter]}" "${rss[$n,$writer]}")"
    done
  done
fi

# The targets, where this run measured both sides.
target() {  # label value limit
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v <= l) ? "holds" : "MISSED" }')
  printf '  %-45s %8s <= %-5s %s\n' "$1" "$2" "$3" "$verdict"
}
echo
echo "targets:"
w=wmlwriter
if [ -n "${walls[10000,python-docx]:-}" ]; then
  target "N=10000 wall / python-docx" "$(ratio "${walls[10000,$w]}" "${walls[10000,python-docx]}")" 0.01
  target "N=10000 peak RSS / python-docx" "$(ratio "${rss[10000,$w]}" "${rss[10000,python-docx]}")" 0.7
fi
if [ -n "${walls[100000,docx]:-}" ]; then
  target "N=100000 wall / docx (npm)" "$(ratio "${walls[100000,$w]}" "${walls[100000,docx]}")" 0.05
  target "N=100000 peak RSS / docx (npm)" "$(ratio "${rss[100000,$w]}" "${rss[100000,docx]}")" 0.4
fi
for n in 10000 100000; do
  if [ -n "${walls[$n,floor]:-}" ]; then
    target "N=$n wall / floor" "$(ratio "${walls[$n,$w]}" "${walls[$n,floor]}")" 3
  fi
  if [ -n "${rss[$n,$w]:-}" ]; then
    target "N=$n peak RSS KB per paragraph above empty" \
      "$(awk -v r="${rss[$n,$w]}" -v e="$empty_rss" -v n="$n" 'BEGIN { printf "%.2f", (r - e) / n }')" 1.0
  fi
done
if [ -n "${walls[100000,$w]:-}" ] && [ -n "${walls[10000,$w]:-}" ]; then
  target "wall(100000) / wall(10000)" "$(ratio "${walls[100000,$w]}" "${walls[10000,$w]}")" 10.5
fi

# ----- linear shapes -----
# Two shapes whose cost must grow linearly with their size: text boxes in a
# row that share one carrier paragraph, and distinct list definitions. The
# ratio of the wall time at twice the size to the time at the size is about
# 2 when the cost is linear (4 when quadratic).
shape_wall() {  # shape N: the median wall time of BENCH_RUNS runs
  local i start end
  for ((i = 1; i <= runs; i++)); do
    start=$EPOCHREALTIME
    "$build/bench/wmlbench" --shape "$1" "$2" "$out/shape-$1-$2.docx" >/dev/null
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
  done | median
}
echo
echo "linear shapes (median of $runs runs):"
for shape_and_size in "textboxes 40000" "lists 100000"; do
  read -r shape n <<<"$shape_and_size"
  once=$(shape_wall "$shape" "$n")
  twice=$(shape_wall "$shape" $((2 * n)))
  printf '  %-10s N=%-7s %8.4f s  2N %8.4f s  wall(2N) / wall(N) %s\n' "$shape" "$n" "$once" \
    "$twice" "$(ratio "$twice" "$once")"
done

if [ "$plot" = 1 ]; then
  plot_results
fi
