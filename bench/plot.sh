# SPDX-License-Identifier: MIT
# Plots of the benchmark, drawn with gnuplot into SVG files; sourced by
# bench/run.sh and bench/scaling.sh (which define nothing it needs).
#
#   take_plot_option SCRIPT_NAME "$@"
#       sets `plot` and `update_figures` from the script's arguments
#       (--plot, --update-figures), gnuplot ensured when it is to draw.
#   figure_path BUILD COMMITTED
#       where to draw a figure: BUILD/figures/, or the committed place.
#
#   plot_writers DATA_DIR OUT.svg TITLE WRITER...
#       DATA_DIR/WRITER.dat holds lines "N wall_seconds peak_rss_MB"; draws
#       wall time and peak RSS against N, one line per writer, log-log.
#   plot_scaling TABLE OUT.svg TITLE
#       TABLE holds lines "jobs median_documents_per_second best"; draws the
#       median and the best run against the jobs beside the linear speed-up
#       of the first line's median.

# gnuplot from Debian (gnuplot-nox: no X11), installed when missing.
ensure_gnuplot() {
  command -v gnuplot >/dev/null && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: gnuplot-nox"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gnuplot-nox \
      >/dev/null
  fi
  command -v gnuplot >/dev/null || {
    echo "plotting needs gnuplot (Debian's gnuplot-nox; run as root to install it)" >&2
    return 1
  }
}

# Reads a benchmark script's options into `plot` and `update_figures` (1 or
# 0) and makes sure gnuplot is there when it is to draw:
#   --plot            draw the figures into the build folder (figure_path);
#   --update-figures  draw them over the committed ones instead (implies
#                     --plot).
# Usage: take_plot_option SCRIPT_NAME "$@"
take_plot_option() {
  local name=$1 argument
  shift
  plot=0
  update_figures=0
  for argument in "$@"; do
    case $argument in
      --plot) plot=1 ;;
      --update-figures) plot=1 update_figures=1 ;;
      *) echo "usage: $name [--plot | --update-figures]" >&2; exit 2 ;;
    esac
  done
  if [ "$plot" = 1 ]; then ensure_gnuplot; fi
}

# Where a figure is drawn: its committed place (COMMITTED, "bench/results.svg")
# with --update-figures, else the same name in BUILD/figures/.
# Usage: figure_path BUILD COMMITTED
figure_path() {
  if [ "$update_figures" = 1 ]; then
    echo "$2"
  else
    mkdir -p "$1/figures"
    echo "$1/figures/$(basename "$2")"
  fi
}

# The passing on of the options to a script that draws more.
plot_options() {
  if [ "$update_figures" = 1 ]; then echo --update-figures; else echo --plot; fi
}

plot_terminal() {  # width height
  echo "set terminal svg size $1,$2 dynamic noenhanced font 'DejaVu Sans,12' background rgb 'white'"
}

plot_writers() {
  local data=$1 out=$2 title=$3 writer plots="" index=0
  shift 3
  ensure_gnuplot || return 1
  # The N axis spans the sizes measured, with a margin on either side.
  local range
  range=$(cat "$data"/*.dat | awk 'NR == 1 || $1 < lo { lo = $1 } NR == 1 || $1 > hi { hi = $1 }
    END { printf "[%g:%g]", lo / 1.6, hi * 1.6 }')
  for writer in "$@"; do
    [ -s "$data/$writer.dat" ] || continue
    index=$((index + 1))
    plots+="${plots:+, }'$data/$writer.dat' using 1:COLUMN with linespoints linestyle $index title '$writer'"
  done
  gnuplot <<GNUPLOT
$(plot_terminal 1000 440)
set output '$out'
set multiplot layout 1,2 title '$title'
set logscale xy
set xrange $range
set format x '%.0s%c'
set xlabel 'N (body paragraphs)'
set grid xtics ytics mxtics mytics linecolor rgb '#dddddd'
set style line 1 linecolor rgb '#c0392b' linewidth 2 pointtype 7
set style line 2 linecolor rgb '#2471a3' linewidth 2 pointtype 5
set style line 3 linecolor rgb '#229954' linewidth 2 pointtype 9
set style line 4 linecolor rgb '#7f8c8d' linewidth 2 pointtype 11
set style line 5 linecolor rgb '#8e44ad' linewidth 2 pointtype 13
set title 'wall time'
set key bottom right
set ylabel 'seconds'
plot ${plots//COLUMN/2}
set title 'peak resident memory'
set key top left
set ylabel 'MB'
plot ${plots//COLUMN/3}
unset multiplot
GNUPLOT
}

plot_scaling() {
  local table=$1 out=$2 title=$3
  ensure_gnuplot || return 1
  local first_jobs first_rate most_jobs
  read -r first_jobs first_rate _ <"$table"
  most_jobs=$(awk 'END { print $1 }' "$table")
  gnuplot <<GNUPLOT
$(plot_terminal 640 440)
set output '$out'
set title '$title'
set xlabel 'jobs (processes at a time)'
set ylabel 'documents per second'
set xrange [0:$((most_jobs + 1))]
set yrange [0:*]
set grid linecolor rgb '#dddddd'
set key top left
linear(x) = $first_rate * x / $first_jobs
plot linear(x) with lines dashtype 2 linecolor rgb '#7f8c8d' title 'linear in the jobs', \
     '$table' using 1:3 with linespoints linewidth 1 pointtype 6 linecolor rgb '#e6a096' \
       title 'best run', \
     '' using 1:2 with linespoints linewidth 2 pointtype 7 linecolor rgb '#c0392b' \
       title 'median', \
     '' using 1:2:(sprintf('%.0f', \$2)) with labels offset 0,1 notitle
GNUPLOT
}
