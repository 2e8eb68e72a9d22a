#!/usr/bin/env bash
# The bash completion of tavi-solve, run as bash runs it: it offers exactly the options of
# `tavi-solve --help` and exactly the values each lists (after "--name " and "--name="),
# no option after "--", and file names whole, blanks included.
#   completion_follows_help.sh TAVI_SOLVE COMPLETION_FILE
set -euo pipefail
solve=$1 completion=$2
source "$(dirname "$0")/help_items.sh"
help=$("$solve" --help)

source "$completion"
registration=$(complete -p tavi-solve) || { echo "$completion registers no completion for tavi-solve" >&2; exit 1; }
function=$(sed -nE 's/.* -F ([^ ]+) .*/\1/p' <<<"$registration")
[ -n "$function" ] || { echo "no completion function in: $registration" >&2; exit 1; }

offered() {  # the words of a command line, the last being completed; prints the offers sorted
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" tavi-solve "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failures=0
expect() {  # what, expected offers, actual offers
    [ "$2" == "$3" ] && return
    echo "$1: expected [${2//$'\n'/ }], offered [${3//$'\n'/ }]" >&2
    failures=$((failures + 1))
}

options=$(help_options <<<"$help")
expect "tavi-solve -" "$options" "$(offered tavi-solve -)"
expect "tavi-solve --reduce -" "$options" "$(offered tavi-solve --reduce -)"
while read -r option; do
    values=$(help_values "$option" <<<"$help")
    [ -n "$values" ] || continue
    expect "tavi-solve $option ''" "$values" "$(offered tavi-solve "$option" "")"
    expect "tavi-solve $option=" "$values" "$(offered tavi-solve "$option" =)"
    first=$(head -n 1 <<<"$values")
    expect "tavi-solve $option=${first:0:1}" "$(grep -E "^${first:0:1}" <<<"$values")" \
        "$(offered tavi-solve "$option" = "${first:0:1}")"
done <<<"$options"
expect "tavi-solve -- -" "" "$(offered tavi-solve -- -)"

directory=$(mktemp -d)
trap 'rm -rf "$directory"' EXIT
touch "$directory/a problem.tavi" "$directory/another.tavi"
cd "$directory"
expect "tavi-solve a" "$(printf 'a problem.tavi\nanother.tavi')" "$(offered tavi-solve a)"
expect "tavi-solve --method backtracking a p" "a problem.tavi" "$(offered tavi-solve --method backtracking "a p")"

[ "$failures" -eq 0 ] || { echo "$failures difference(s) between --help and $completion" >&2; exit 1; }
echo "$completion follows --help: $(wc -l <<<"$options") options"
