#!/usr/bin/env bash
# A single-node Slurm started for the test in a folder of its own (munge with a key of its own,
# slurmctld and slurmd on ports of their own): the parts of a split search run as a job array,
# the merge as a job that waits for it, and the merged output is what one run prints. Skipped
# (status 77) where Slurm or munge is missing or does not start: no root, no free ports, a
# container that refuses it.
#   slurm_job_array.sh TAVI_SOLVE EXAMPLES_DIR
set -uo pipefail
solve=$(realpath "$1") examples=$(realpath "$2")
skip() { echo "skipped: $*"; exit 77; }
for program in munged slurmctld slurmd sbatch squeue sinfo; do
    command -v "$program" >/dev/null || PATH=$PATH:/usr/sbin command -v "$program" >/dev/null ||
        skip "$program is missing (Debian packages slurm-wlm and munge)"
done
PATH=$PATH:/usr/sbin
[ "$(id -u)" -eq 0 ] || skip "a Slurm of its own needs root here"

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host=$(hostname -s)
mkdir -p "$work/state" "$work/spool" "$work/parts"
chmod 755 "$work"

# munge, with a key and a socket of its own.
head -c 1024 /dev/urandom >"$work/munge.key"
chmod 400 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
    --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" >"$work/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$work/munge.socket" ] && break; sleep 0.1; done
[ -S "$work/munge.socket" ] || skip "munged does not start: $(cat "$work/munged.log" 2>/dev/null)"

cat >"$work/slurm.conf" <<CONF
ClusterName=tavitest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=tavi Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$host" >"$work/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
    sleep 0.2
done
[ "$(sinfo -h -o %t 2>/dev/null)" = idle ] ||
    skip "Slurm does not start: $(tail -3 "$work/slurmctld.log" "$work/slurmd.log" 2>/dev/null)"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
masked() { sed -E 's/ solutions in [0-9.e-]+ s$/ solutions in S s/; s/^search-seconds: .*/search-seconds: S/' "$1"; }
problem=$examples/queens8.tavi
"$solve" --threads 1 -a -s "$problem" >"$work/one.out" 2>"$work/one.err"

cd "$work/parts"
merge=$(TAVI_SOLVE=$solve TAVI_PARTS_DIR=$work/parts "$examples/cluster/slurm-submit.sh" 7 "$problem" -a -s) ||
    fail "sbatch refused the jobs"
for _ in $(seq 300); do
    [ -z "$(squeue -h 2>/dev/null)" ] && break
    sleep 0.2
done
[ -z "$(squeue -h)" ] || fail "the jobs did not end: $(squeue)"
[ -f "$work/parts/merged.out" ] || fail "the merge job $merge wrote nothing"
cmp -s "$work/one.out" "$work/parts/merged.out" || fail "the merged standard output differs from one run"
diff <(masked "$work/one.err") <(masked "$work/parts/merged.err") >&2 || fail "the merged standard error differs"
[ "$(ls "$work/parts"/part-?.jsonl | wc -l)" -eq 7 ] || fail "not every part of the array ran"
[ $failures -eq 0 ] && echo "Slurm ran the 7 parts as a job array (merge job $merge); merged output equals one run"
exit $((failures > 0))
