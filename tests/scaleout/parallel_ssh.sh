#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The GNU parallel run of docs/scaling.md, as the docs show it, over SSH to
# this machine: an sshd of the test's own (loopback only, its own host key,
# one key made for the test, no password) serves as the one node of
# nodes.txt. A batch with two broken scripts must leave exactly their two
# FAILED lines in failures.txt, one summary line per batch in summary.txt,
# the failed batches in the job log, and a document for every other script.
# Prints the throughput of the run.
# Usage: parallel_ssh.sh WMLREPLAY SOURCE_DIR [GOOD_SCRIPTS]   (default 1000)
# Exit status 77 (skipped) where the machine cannot start the daemon.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 WMLREPLAY SOURCE_DIR [GOOD_SCRIPTS]" >&2
  exit 2
fi
replay=$(realpath "$1") source=$(realpath "$2")
# shellcheck source=common.sh
source "$source/tests/scaleout/common.sh"
docs=$source/docs/scaling.md
needs parallel parallel
needs openssh-server sshd
needs openssh-client ssh ssh-keygen
enter_own_network "$@"
export LC_ALL=C
make_work_folder
make_batch "$source/tools/sample/sample.json" "${3:-1000}"

# wmlreplay is "installed" on the node: the remote commands find it first
# on their PATH.
mkdir -p "$work/bin" "$work/ssh"
ln -s "$replay" "$work/bin/wmlreplay"
ssh=$work/ssh
ssh-keygen -q -t ed25519 -N '' -C wmlwriter-test-host -f "$ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -C wmlwriter-test-client -f "$ssh/client_key"
cp "$ssh/client_key.pub" "$ssh/authorized_keys"
echo "wmlnode $(cat "$ssh/host_key.pub")" >"$ssh/known_hosts"
user=$(id -un)
# Only the test's key of the test's user, on the loopback address of the
# test's own network namespace. StrictModes is off because the keys lie in
# the test's private folder, not in a home folder whose modes sshd knows.
cat >"$ssh/sshd_config" <<CONFIG
ListenAddress 127.0.0.1:2222
HostKey $ssh/host_key
PidFile $ssh/sshd.pid
AuthorizedKeysFile $ssh/authorized_keys
AllowUsers $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
SetEnv PATH=$work/bin:/usr/local/bin:/usr/bin:/bin
CONFIG
cat >"$ssh/config" <<CONFIG
Host wmlnode
  HostName 127.0.0.1
  Port 2222
  User $user
  IdentityFile $ssh/client_key
  IdentitiesOnly yes
  HostKeyAlias wmlnode
  UserKnownHostsFile $ssh/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 10
CONFIG
# sshd wants its privilege separation folder.
[[ -d /run/sshd ]] || install -d -m 755 /run/sshd
/usr/sbin/sshd -t -f "$ssh/sshd_config"
start_daemon sshd /usr/sbin/sshd -D -e -f "$ssh/sshd_config"
export PARALLEL_SSH="ssh -F $ssh/config" PARALLEL_HOME=$work/parallel
wait_for 20 "sshd answering on 127.0.0.1:2222" ssh -F "$ssh/config" wmlnode true
[[ $(ssh -F "$ssh/config" wmlnode 'command -v wmlreplay') == "$work/bin/wmlreplay" ]] ||
  { echo "FAILED: the node does not find wmlreplay on its PATH"; exit 1; }

# The node file and the commands of the docs.
echo "1/wmlnode" >"$batch/nodes.txt"
run=$(doc_block 'parallel --sshloginfile') || { echo "FAILED: no parallel block in $docs"; exit 1; }
echo "running, in $batch:"
sed 's/^/  /' <<<"$run"
started=$(date +%s.%N)
set +e
timeout 600 bash -c "$run"
parallel_status=$?
set -e
finished=$(date +%s.%N)

status=0
check_failures "$batch/failures.txt"
total=$((good + ${#broken[@]}))
batches=$(((total + 499) / 500))
[[ $(grep -c '^wmlreplay: ' "$batch/summary.txt") -eq $batches ]] ||
  { echo "FAILED: summary.txt holds no line for each of the $batches batches:"; cat "$batch/summary.txt"; status=1; }
failed_batches=$(awk -F'\t' 'NR > 1 && $7 != 0' "$batch/batch.joblog" | wc -l)
[[ $failed_batches -ge 1 && $failed_batches -le 2 && $parallel_status -eq $failed_batches ]] ||
  { echo "FAILED: parallel exited $parallel_status with $failed_batches failed batches:"; cat "$batch/batch.joblog"; status=1; }
# A batch that did not run to its end is what the docs' awk lists: none.
list_unfinished=$(grep -o 'listed by `awk [^`]*`' "$docs" | sed 's/^listed by `//; s/`$//') ||
  { echo "FAILED: no awk listing the unfinished batches in $docs"; exit 1; }
unfinished=$(cd "$batch" && bash -c "$list_unfinished")
[[ -z $unfinished ]] || { echo "FAILED: batches that did not run to their end: $unfinished"; status=1; }
[[ $(awk -F'\t' 'NR > 1 { print $2 }' "$batch/batch.joblog" | sort -u) == wmlnode ]] ||
  { echo "FAILED: the batches did not run on wmlnode"; cat "$batch/batch.joblog"; status=1; }

for file in failures.txt summary.txt batch.joblog; do
  echo "$file:" && sed 's/^/  /' "$batch/$file"
done
seconds=$(awk -v a="$started" -v b="$finished" 'BEGIN { printf "%.2f", b - a }')
echo "GNU parallel over SSH: $total scripts in $batches batches, $good documents in $seconds s," \
  "$(throughput "$good" "$seconds") documents per second ($(nproc) cores)"
[[ $status -eq 0 ]] && echo "the batch ran over SSH and its two failures were collected"
exit $status
