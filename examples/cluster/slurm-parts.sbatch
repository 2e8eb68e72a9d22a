#!/usr/bin/env bash
# One part of a split search, as one task of a Slurm job array: the task's index is the
# part's number. Submitted by slurm-submit.sh, which sets the environment below.
#SBATCH --job-name=tavi-part
set -uo pipefail
dir=$TAVI_PARTS_DIR
part=$SLURM_ARRAY_TASK_ID
# Written aside and moved into place: a part killed half-way leaves no file the merge would
# take for its records.
"$TAVI_SOLVE" "$@" --part "$part/$TAVI_PARTS" "$TAVI_PROBLEM" >"$dir/part-$part.jsonl.new"
status=$?
mv "$dir/part-$part.jsonl.new" "$dir/part-$part.jsonl"
exit $status
