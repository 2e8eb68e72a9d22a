#!/usr/bin/env bash
# Submits the K parts of a split search as a Slurm job array (sbatch --array=0-K-1), and the
# merge as a job that waits for all of them; prints the merge's job id.
#   slurm-submit.sh K PROBLEM [TAVI-SOLVE OPTIONS...]
# The merge writes what one tavi-solve run prints to TAVI_PARTS_DIR/merged.out and merged.err,
# and ends with its exit status. A part that failed (status 3: its time limit) is submitted
# again alone with
#   sbatch --array=N --export=ALL,... slurm-parts.sbatch OPTIONS...
# and the merge with it. TAVI_PARTS_DIR (tavi-parts, on a file system every node sees) and
# TAVI_SOLVE (tavi-solve) may be set; further sbatch options go in SBATCH_* variables.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 K PROBLEM [TAVI-SOLVE OPTIONS...]" >&2; exit 64; }
parts=$1 problem=$(realpath "$2")
shift 2
here=$(dirname "$(realpath "$0")")
dir=$(realpath -m "${TAVI_PARTS_DIR:-tavi-parts}")
solve=${TAVI_SOLVE:-tavi-solve}
mkdir -p "$dir"
export TAVI_PARTS=$parts TAVI_PROBLEM=$problem TAVI_PARTS_DIR=$dir TAVI_SOLVE=$solve
array=$(sbatch --parsable --array=0-$((parts - 1)) --output="$dir/part-%a.log" \
    "$here/slurm-parts.sbatch" "$@")
files=""
for ((i = 0; i < parts; i++)); do files+=" $dir/part-$i.jsonl"; done
# afterany, not afterok: the merge runs also when a part failed, and names it.
sbatch --parsable --job-name=tavi-merge --dependency="afterany:${array%%;*}" \
    --output="$dir/merged.out" --error="$dir/merged.err" \
    --wrap="exec '$solve' --merge$files"
