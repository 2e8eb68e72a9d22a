#!/usr/bin/env bash
# GNU parallel runs the parts of a split search on this machine, and their merge prints what
# one run prints, byte for byte but for the seconds; a part lost afterwards is named by the
# merge, and the script's second run redoes only that part.
#   parallel_parts.sh TAVI_SOLVE EXAMPLES_DIR
set -uo pipefail
solve=$1 examples=$2
command -v parallel >/dev/null || { echo "GNU parallel is missing (Debian package parallel): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
masked() { sed -E 's/ solutions in [0-9.e-]+ s$/ solutions in S s/; s/^search-seconds: .*/search-seconds: S/' "$1"; }

problem=$examples/queens8.tavi
"$solve" --threads 1 -a -s "$problem" >"$work/one.out" 2>"$work/one.err"
for parts in 1 7; do
    export TAVI_SOLVE=$solve TAVI_PARTS_DIR=$work/parts-$parts
    "$examples/cluster/parallel-parts.sh" "$parts" "$problem" -a -s >"$work/merged.out" 2>"$work/merged.err"
    status=$?
    [ $status -eq 0 ] || fail "K=$parts: merge status $status: $(cat "$work/merged.err")"
    cmp -s "$work/one.out" "$work/merged.out" || fail "K=$parts: standard output differs from one run"
    diff <(masked "$work/one.err") <(masked "$work/merged.err") >&2 || fail "K=$parts: standard error differs from one run"
done

# The fourth part lost: the merge names it; the script run again redoes it alone.
rm "$TAVI_PARTS_DIR/part-4.jsonl"
"$solve" --merge "$TAVI_PARTS_DIR"/part-?.jsonl >"$work/short.out" 2>"$work/short.err"
status=$?
[ $status -eq 65 ] || fail "merge without part 4: status $status"
grep -q "part 4 of 7 is missing" "$work/short.err" || fail "merge without part 4: $(cat "$work/short.err")"
# As if the part had failed: its job leaves the log, where GNU parallel finds what is left to do.
grep -v -- '--part 4/7 ' "$TAVI_PARTS_DIR/joblog" >"$work/joblog"
cp "$work/joblog" "$TAVI_PARTS_DIR/joblog"
"$examples/cluster/parallel-parts.sh" 7 "$problem" -a -s >"$work/again.out" 2>/dev/null
cmp -s "$work/one.out" "$work/again.out" || fail "the part run again does not complete the merge"
[ "$(grep -c -- '--part 4/7 ' "$TAVI_PARTS_DIR/joblog")" -eq 1 ] || fail "part 4 not run again"
[ "$(grep -c -- '--part ' "$TAVI_PARTS_DIR/joblog")" -eq 7 ] || fail "parts other than 4 run again"
exit $((failures > 0))
