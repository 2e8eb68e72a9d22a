#!/usr/bin/env bash
# The manual page of tavi-solve documents exactly the options of `tavi-solve --help`, every
# value they list, and every exit status: a new option in the help fails here until the page
# describes it, and an option the page still describes after it left the help fails too.
#   man_page_follows_help.sh TAVI_SOLVE PAGE
set -euo pipefail
solve=$1 page=$2
source "$(dirname "$0")/help_items.sh"
command -v man >/dev/null || { echo "man is missing (Debian package man-db)" >&2; exit 1; }

help=$("$solve" --help)
# The page as read, in plain ASCII on one very long line per paragraph, so that no name is
# hyphenated or broken across lines.
text=$(MANWIDTH=1000 LC_ALL=C.UTF-8 man --nh --nj -E ascii -l "$page")

section() {  # the lines of the section titled $1, up to the next title
    awk -v title="$1" '/^[A-Z]/ { inside = ($0 == title); next } inside' <<<"$text"
}
options_section=$(section OPTIONS)
status_section=$(section "EXIT STATUS")
[ -n "$options_section" ] || { echo "$page has no OPTIONS section" >&2; exit 1; }
[ -n "$status_section" ] || { echo "$page has no EXIT STATUS section" >&2; exit 1; }

failures=0
fail() { echo "$page: $*" >&2; failures=$((failures + 1)); }
has_word() {  # text word: the word stands alone, not inside a longer name
    grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|$)" <<<"$1"
}

while read -r option; do
    has_word "$options_section" "$option" || fail "OPTIONS does not describe $option"
    while read -r value; do
        [ -z "$value" ] || has_word "$options_section" "$value" ||
            fail "OPTIONS does not name the value $value of $option"
    done <<<"$(help_values "$option" <<<"$help")"
done <<<"$(help_options <<<"$help")"

# The options the page describes: the dashed words of its tags, indented seven columns.
described=$(grep -E '^ {7}-' <<<"$options_section" | grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' |
    sed -E 's/^[ ,]+//' | LC_ALL=C sort -u)
while read -r option; do
    grep -qxF -- "$option" <<<"$(help_options <<<"$help")" ||
        fail "OPTIONS describes $option, which --help does not list"
done <<<"$described"

statuses=$(help_exit_statuses <<<"$help")
[ -n "$statuses" ] || fail "found no exit status in --help"
while read -r status; do
    grep -qE "^ {7}([0-9]+, )*$status(,| |$)" <<<"$status_section" ||
        fail "EXIT STATUS does not describe $status"
done <<<"$statuses"
while read -r status; do
    grep -qxF "$status" <<<"$statuses" || fail "EXIT STATUS describes $status, which --help does not list"
done <<<"$(grep -oE '^ {7}[0-9]+' <<<"$status_section" | tr -d ' ')"

[ "$failures" -eq 0 ] || { echo "$failures difference(s) between --help and the manual page" >&2; exit 1; }
echo "$page follows --help: $(help_options <<<"$help" | wc -l) options, $(wc -l <<<"$statuses") exit statuses"
