#!/usr/bin/env bash
# Runs the K parts of a split search with GNU parallel, on this machine or over ssh, and
# merges them into what one tavi-solve run prints (standard output, standard error, status).
#   parallel-parts.sh K PROBLEM [TAVI-SOLVE OPTIONS...]
# TAVI_SSHLOGIN: GNU parallel's --sshlogin list (8/node1,8/node2,:), each host with tavi-solve;
# unset, the parts run here, one per core. TAVI_PARTS_DIR: where the parts' records go
# (tavi-parts). TAVI_SOLVE: the program (tavi-solve).
# Run again, only the parts that failed (a time limit, a lost host) run again.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 K PROBLEM [TAVI-SOLVE OPTIONS...]" >&2; exit 64; }
parts=$1 problem=$2
shift 2
solve=${TAVI_SOLVE:-tavi-solve}
dir=${TAVI_PARTS_DIR:-tavi-parts}
mkdir -p "$dir"
remote=()
[ -n "${TAVI_SSHLOGIN:-}" ] && remote=(--sshlogin "$TAVI_SSHLOGIN" --transferfile "$problem")
# The joblog lets a second run redo only the parts that failed; --results keeps each part's
# records in a file of its own, named by its number.
parallel --will-cite "${remote[@]}" --joblog "$dir/joblog" --resume-failed --results "$dir/part-{}.jsonl" \
    "$solve" "$@" --part "{}/$parts" "$problem" ::: $(seq 0 $((parts - 1))) >/dev/null
files=()
for ((i = 0; i < parts; i++)); do files+=("$dir/part-$i.jsonl"); done
exec "$solve" --merge "${files[@]}"
