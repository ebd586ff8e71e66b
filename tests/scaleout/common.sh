# SPDX-License-Identifier: MIT
# Shared by the scale-out tests (sourced): the checks that the machine can
# run them, a network namespace of their own, a work folder removed at the
# end with every daemon the test started, the batch of call scripts with
# two broken ones, and the commands of docs/scaling.md as the docs show
# them.
#
# A test that cannot start its daemons here exits 77 (skipped) and says why.

skip() {
  echo "skipped: $*"
  exit 77
}

# needs PACKAGE COMMAND...: skips unless every command of the package is there.
needs() {
  local command package=$1
  shift
  for command in "$@"; do
    command -v "$command" >/dev/null ||
      skip "no $command (the Debian package $package; scripts/test.sh installs it)"
  done
}

# Runs the calling script again in a network namespace of its own, in which
# only the loopback interface exists: the daemons listen on nothing that
# another machine could reach, and their fixed ports meet no other run.
enter_own_network() {
  if [[ -z ${WMLWRITER_SCALEOUT_NETNS:-} ]]; then
    [[ $(id -u) -eq 0 ]] || skip "the daemons of this test need root"
    unshare --net true 2>/dev/null || skip "no network namespace can be made here (unshare --net)"
    WMLWRITER_SCALEOUT_NETNS=1 exec unshare --net "$0" "$@"
  fi
  ip link set lo up || skip "the loopback interface of the test's namespace does not come up"
  # A second loopback address: the C library answers a lookup of the
  # machine's own addresses (AI_ADDRCONFIG, as Slurm's daemons make it) only
  # when an IPv4 address other than 127.0.0.1 is configured.
  ip addr add 127.0.0.2/8 dev lo
}

# The work folder, private to root, and the daemons started in it: both go
# when the test ends, however it ends.
make_work_folder() {
  work=$(mktemp -d /tmp/wmlwriter-scaleout.XXXXXXXX)
  chmod 700 "$work"
  daemons=()
  trap stop_everything EXIT
}

# start_daemon NAME COMMAND...: runs a daemon in the foreground of a
# background job, its output in $work/NAME.log.
start_daemon() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  daemons+=("$!:$name")
}

stop_everything() {
  local status=$? entry pid
  for entry in "${daemons[@]}"; do kill "${entry%%:*}" 2>/dev/null || true; done
  for entry in "${daemons[@]}"; do
    pid=${entry%%:*}
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds (each try given
# at most 5 s); fails the test with the daemons' logs when it does not
# within the time.
wait_for() {
  local seconds=$1 what=$2 log deadline
  shift 2
  deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    timeout 5 "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "FAILED: $what within $seconds s"
  for log in "$work"/*.log "$work"/*/*.log; do
    [[ -f $log ]] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}

# The batch in $work/batch/scripts: GOOD copies (links) of the sample script
# and two broken scripts, one that is no JSON and one with an unknown call.
make_batch() {  # SAMPLE_SCRIPT GOOD
  local sample=$1 i
  good=$2
  batch=$work/batch
  mkdir -p "$batch/scripts"
  cp "$sample" "$batch/sample.json"
  for ((i = 1; i <= good; i++)); do
    ln -s ../sample.json "$(printf '%s/scripts/doc%05d.json' "$batch" "$i")"
  done
  printf '[{"call": "CreateOOXMLDocument", "path": ' >"$batch/scripts/broken_json.json"
  sed '0,/"AddParagraph"/s//"AddParagrph"/' "$sample" >"$batch/scripts/unknown_call.json"
  broken=(scripts/broken_json.json scripts/unknown_call.json)
}

# doc_block TEXT: the first fenced block of docs/scaling.md that holds
# TEXT, with the docs' shared folder replaced by the batch folder.
doc_block() {
  awk -v text="$1" '
    /^```/ { if (inside) { if (index(block, text)) { printf "%s", block; found = 1; exit } inside = 0 }
             else { inside = 1; block = "" }
             next }
    inside { block = block $0 "\n" }
    END { exit found ? 0 : 1 }
  ' "$docs" | sed "s|/shared/batch|$batch|g"
}

# check_failures FILE: FILE holds one FAILED line for each broken script
# and nothing else; no broken script left a document, every good one did.
check_failures() {
  local file=$1 script expected written
  expected=$(printf 'FAILED %s\n' "${broken[@]}" | sort)
  if [[ $(sed 's/:.*//' "$file" | sort) != "$expected" ]]; then
    echo "FAILED: $file does not name exactly the broken scripts:"
    sed 's/^/  /' "$file"
    status=1
  fi
  for script in "${broken[@]}"; do
    [[ ! -e $batch/out/$(basename "$script" .json).docx ]] || { echo "FAILED: $script left a document"; status=1; }
  done
  written=$(find "$batch/out" -name 'doc*.docx' | wc -l)
  [[ $written -eq $good ]] || { echo "FAILED: $written documents written, not $good"; status=1; }
}

# throughput DOCUMENTS SECONDS: documents per second, one decimal.
throughput() {
  awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / s }'
}
