#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Slurm array job of docs/scaling.md, as the docs show it, on a
# one-node cluster that the test starts here: munged with a key made for the
# test, slurmctld and slurmd with the test's own configuration, all on the
# loopback address of the test's own network namespace and in its work
# folder. A batch with two broken scripts, cut into lists of 1,000, must
# leave exactly the two FAILED lines in the tasks' logs, a failed state for
# each task that held a broken script and a completed one for the others,
# and a document for every other script. Prints the throughput of the run.
# Usage: slurm_array.sh WMLREPLAY SOURCE_DIR [GOOD_SCRIPTS]   (default 1000)
# Exit status 77 (skipped) where the machine cannot start the daemons.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 WMLREPLAY SOURCE_DIR [GOOD_SCRIPTS]" >&2
  exit 2
fi
replay=$(realpath "$1") source=$(realpath "$2")
# shellcheck source=common.sh
source "$source/tests/scaleout/common.sh"
docs=$source/docs/scaling.md
needs munge munged munge unmunge
needs slurmctld slurmctld
needs slurmd slurmd
needs slurm-client sbatch scontrol sinfo
enter_own_network "$@"
export LC_ALL=C
make_work_folder
make_batch "$source/tools/sample/sample.json" "${3:-1000}"

# wmlreplay is "installed" on the node: the tasks inherit this PATH.
mkdir -p "$work/bin"
ln -s "$replay" "$work/bin/wmlreplay"
export PATH=$work/bin:$PATH

# munge, with a key of the test's own.
munge_dir=$work/munge
mkdir -m 700 "$munge_dir"
dd if=/dev/urandom of="$munge_dir/munge.key" bs=1024 count=1 status=none
chmod 400 "$munge_dir/munge.key"
socket=$munge_dir/munge.socket
start_daemon munged munged --foreground --force --key-file="$munge_dir/munge.key" \
  --socket="$socket" --pid-file="$munge_dir/munged.pid" --log-file="$munge_dir/munged.log" \
  --seed-file="$munge_dir/munged.seed"
wait_for 20 "munged answering on $socket" bash -c "munge -n -S '$socket' | unmunge -S '$socket'"

# One controller and one node of 16 CPUs (the docs' --cpus-per-task),
# whatever this machine has: config_overrides lets the node count what the
# configuration says.
slurm=$work/slurm
mkdir -p "$slurm/state" "$slurm/spool"
host=$(hostname -s)
export SLURM_CONF=$slurm/slurm.conf
cat >"$SLURM_CONF" <<CONFIG
ClusterName=wmltest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=6817
SlurmdPort=6818
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$slurm/state
SlurmdSpoolDir=$slurm/spool
SlurmctldPidFile=$slurm/slurmctld.pid
SlurmdPidFile=$slurm/slurmd.pid
SlurmctldLogFile=$slurm/slurmctld.log
SlurmdLogFile=$slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
SlurmdParameters=config_overrides
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=16 State=UNKNOWN
PartitionName=batch Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONFIG
start_daemon slurmctld slurmctld -D -i -f "$SLURM_CONF"
wait_for 30 "slurmctld answering" scontrol ping
start_daemon slurmd slurmd -D -f "$SLURM_CONF"
wait_for 60 "the node idle in sinfo" bash -c "[[ \$(sinfo -h -n '$host' -o %t) == idle ]]"

# replay.sbatch and the commands of the docs.
doc_block '#SBATCH --job-name=wmlreplay' >"$batch/replay.sbatch" ||
  { echo "FAILED: no replay.sbatch in $docs"; exit 1; }
submit=$(doc_block 'sbatch --wait --array') || { echo "FAILED: no sbatch block in $docs"; exit 1; }
collect=$(doc_block "grep -h '^FAILED' logs/") || { echo "FAILED: no block collecting the failures in $docs"; exit 1; }
for block in submit collect; do
  echo "running, in $batch:"
  sed 's/^/  /' <<<"${!block}"
done
started=$(date +%s.%N)
set +e
timeout 600 bash -c "$submit"
sbatch_status=$?
set -e
finished=$(date +%s.%N)
(cd "$batch" && timeout 60 bash -c "$collect")

status=0
check_failures "$batch/failures.txt"
[[ $sbatch_status -eq 1 ]] || { echo "FAILED: sbatch --wait exited $sbatch_status, not 1"; status=1; }
# The tasks' states: a task whose list holds a broken script failed with
# exit code 1, the others completed.
tasks=$(ls "$batch/chunks" | wc -l)
expected=$(for ((task = 0; task < tasks; task++)); do
  if grep -qxF -e "${broken[0]}" -e "${broken[1]}" "$(printf '%s/chunks/%04d.txt' "$batch" "$task")"; then
    printf 'ArrayTaskId=%d\tJobState=FAILED\tExitCode=1:0\n' "$task"
  else
    printf 'ArrayTaskId=%d\tJobState=COMPLETED\tExitCode=0:0\n' "$task"
  fi
done)
[[ $(sort "$batch/tasks.txt") == "$(sort <<<"$expected")" ]] ||
  { echo "FAILED: tasks.txt is not"; echo "$expected"; status=1; }
for file in failures.txt tasks.txt; do
  echo "$file:" && sed 's/^/  /' "$batch/$file"
done

seconds=$(awk -v a="$started" -v b="$finished" 'BEGIN { printf "%.2f", b - a }')
echo "Slurm array job: $((good + ${#broken[@]})) scripts in $tasks tasks, $good documents in $seconds s," \
  "$(throughput "$good" "$seconds") documents per second ($(nproc) cores)"
[[ $status -eq 0 ]] && echo "the array job ran on the test cluster and its two failures were collected"
exit $status
