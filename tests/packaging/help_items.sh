# What `tavi-solve --help` promises, read from its text on standard input; sourced by the
# tests that keep the manual page and the shell completion in step with it.
# An option line starts with two blanks and a dash: "  --name VALUE  text" or
# "  -x, --name VALUE  text". A VALUE of the form a|b|c lists the values the option takes;
# an upper-case word (N) stands for a number or a name and lists nothing.

# Every option named on an option line, one per line, sorted.
help_options() {
    grep -E '^  -' | grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[ ,]+//' |
        LC_ALL=C sort -u
}

# The values listed for option $1, one per line, sorted; nothing when it lists none.
help_values() {
    awk -v option="$1" '/^  -/ {
        for (i = 1; i < NF; i++) {
            word = $i; sub(/,$/, "", word)
            if (word == option && $(i + 1) ~ /\|/) print $(i + 1)
        }
    }' | tr '|' '\n' | { grep -vE '^[A-Z]+$' || true; } | LC_ALL=C sort -u
}

# The exit statuses of the "Exit status:" paragraph, one per line, sorted: the number
# opening each line and any ", N" after it ("  130  stopped by SIGINT, 143 stopped ...").
help_exit_statuses() {
    awk '/^Exit status:/ { inside = 1; next } inside && /^$/ { inside = 0 } inside' |
        grep -oE '(^ +|, )[0-9]+( |$)' | grep -oE '[0-9]+' | LC_ALL=C sort -nu
}
