#!/usr/bin/env bash
# Checks an installed Tavi: a staging directory from `cmake --install`, or a Debian package
# unpacked by dpkg-deb. The file list is exactly the expected one; the programs link no
# library that is missing and carry no path into a build tree; tavi-solve solves every
# installed example (with the number of solutions its comment states); the manual pages read
# without a warning; the metadata, the desktop entry and the completion validate. With
# --display N it also starts the installed workbench under Xvfb :N with openbox, opens an
# example, solves it with Ctrl+R and ends it with SIGTERM.
#   check_installed_tree.sh [--workbench] [--display N [--screenshot FILE]] ROOT PREFIX SOURCE_DIR
set -euo pipefail

workbench=0 display= screenshot=
while [ $# -gt 3 ]; do
    case $1 in
        --workbench) workbench=1; shift ;;
        --display) display=$2; workbench=1; shift 2 ;;
        --screenshot) screenshot=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 64 ;;
    esac
done
[ $# -eq 3 ] || { echo "usage: $0 [--workbench] [--display N [--screenshot FILE]] ROOT PREFIX SOURCE_DIR" >&2; exit 64; }
root=$1 prefix=$2 source=$3
tree=$root$prefix
[ -d "$tree" ] || { echo "nothing installed under $tree" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
passed() { [ "$failures" -eq "$1" ] && echo "ok: $2"; true; }  # failures before, what passed
need() { command -v "$1" >/dev/null || { echo "$1 is missing (Debian package $2)" >&2; exit 1; }; }
need man man-db
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need readelf binutils

# Every file the installation holds. A new installed file is added here.
expected=(bin/tavi-solve
          bin/fzn-tavi
          share/minizinc/solvers/tavi.msc
          share/man/man1/tavi-solve.1.gz
          share/man/man1/fzn-tavi.1.gz
          share/bash-completion/completions/tavi-solve
          share/doc/tavi/copyright)
for example in "$source"/examples/*.tavi; do
    expected+=("share/tavi/examples/$(basename "$example")")
done
for library in "$source"/fzn/mznlib/*.mzn; do
    expected+=("share/minizinc/tavi/$(basename "$library")")
done
if [ "$workbench" -eq 1 ]; then
    expected+=(bin/tavi
               share/man/man1/tavi.1.gz
               share/metainfo/tavi.metainfo.xml
               share/applications/tavi.desktop
               share/icons/hicolor/scalable/apps/tavi.svg)
    for size in 16 24 32 48; do expected+=("share/icons/hicolor/${size}x${size}/apps/tavi.png"); done
fi
installed=$(cd "$tree" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
while read -r file; do
    [ -n "$file" ] && fail "not installed: $prefix/$file"
done <<<"$(LC_ALL=C comm -13 <(echo "$installed") <(echo "$wanted"))"
while read -r file; do
    [ -n "$file" ] && fail "installed but not expected: $prefix/$file"
done <<<"$(LC_ALL=C comm -23 <(echo "$installed") <(echo "$wanted"))"
[ "$failures" -eq 0 ] || { echo "$failures problem(s) with the file list" >&2; exit 1; }
echo "ok: the ${#expected[@]} expected files, nothing else"

programs=(tavi-solve fzn-tavi)
[ "$workbench" -eq 1 ] && programs+=(tavi)
for program in "${programs[@]}"; do
    binary=$tree/bin/$program
    [ -x "$binary" ] || fail "$prefix/bin/$program is not executable"
    if readelf -d "$binary" | grep -qE 'R(UN)?PATH'; then
        fail "$prefix/bin/$program carries a library path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
    fi
    if ldd "$binary" | grep -q 'not found'; then
        fail "$prefix/bin/$program needs a missing library: $(ldd "$binary" | grep 'not found')"
    fi
done

before=$failures
# Each example solves; where its comment says "There are N ...", all of them are N.
for example in "$tree"/share/tavi/examples/*.tavi; do
    name=$(basename "$example")
    if ! solutions=$("$tree/bin/tavi-solve" --solutions all "$example" 2>/dev/null); then
        fail "tavi-solve --solutions all $name failed"
        continue
    fi
    found=$(grep -c . <<<"$solutions" || true)
    stated=$(sed -nE 's/^; There (are|is) ([0-9]+) .*/\2/p' "$example" | head -n 1)
    if [ -n "$stated" ] && [ "$found" -ne "$stated" ]; then
        fail "$name: $found solutions, its comment says $stated"
    elif [ "$found" -eq 0 ]; then
        fail "$name: no solution"
    fi
done
reduced=$("$tree/bin/tavi-solve" --reduce "$tree/share/tavi/examples/queens8.tavi") ||
    fail "tavi-solve --reduce queens8.tavi failed"
grep -q '^Variables:' <<<"$reduced" || fail "the reduction of queens8.tavi is not a problem"
passed "$before" "tavi-solve on the installed examples"

before=$failures
version=$("$tree/bin/tavi-solve" --version | sed -n 's/^tavi-solve //p')
[ -n "$version" ] || fail "tavi-solve --version names no version"
for page in "$tree"/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E ascii -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $name: $warnings"
    text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -E ascii -l "$page" 2>/dev/null) || true
    grep -qE "^ +$name +- " <<<"$text" || fail "man $name: no NAME line for $name"
    grep -qE "^Tavi $version( |$)" <<<"$text" || fail "man $name is not marked with version $version"
done
passed "$before" "the manual pages of version $version read without warnings"

# MiniZinc finds the installed solver through its configuration, and its solutions are
# Gecode's (the six queens have four).
if command -v minizinc >/dev/null; then
    before=$failures
    queens=$source/tests/flatzinc/models/queens.mzn
    count=$(MZN_SOLVER_PATH=$tree/share/minizinc/solvers minizinc --solver tavi -a "$queens" 2>/dev/null | grep -c '^----------$' || true)
    [ "$count" -eq 4 ] || fail "minizinc --solver tavi -a queens.mzn found $count solutions, not 4"
    passed "$before" "minizinc --solver tavi with the installed configuration"
fi

bash -c 'source "$1" && complete -p tavi-solve >/dev/null' _ "$tree/share/bash-completion/completions/tavi-solve" ||
    fail "the installed completion registers nothing for tavi-solve"

if [ "$workbench" -eq 1 ]; then
    # The id is the desktop entry's, which is not a reverse domain name: the project has no
    # domain of its own yet, so that hint must not fail the check.
    before=$failures
    appstream=(--no-net --override=cid-desktopapp-is-not-rdns=info)
    appstreamcli validate "${appstream[@]}" "$tree/share/metainfo/tavi.metainfo.xml" ||
        fail "appstreamcli validate tavi.metainfo.xml"
    # The tree check finds the desktop entry and the icon beside the metadata; it reads
    # usr/share only.
    if [ "$prefix" = /usr ]; then
        appstreamcli validate-tree "${appstream[@]}" "$root" || fail "appstreamcli validate-tree"
    fi
    report=$(desktop-file-validate "$tree/share/applications/tavi.desktop" 2>&1) ||
        fail "desktop-file-validate: $report"
    if grep -qE '(error|warning):' <<<"$report"; then fail "desktop-file-validate: $report"; fi
    passed "$before" "metadata and desktop entry validate"
fi

if [ -n "$display" ]; then
    need Xvfb xvfb
    need openbox openbox
    need xdotool xdotool
    [ -z "$screenshot" ] || need import imagemagick
    if [ -e "/tmp/.X$display-lock" ]; then
        echo "display :$display is taken (/tmp/.X$display-lock)" >&2
        exit 1
    fi
    before=$failures
    home=$(mktemp -d)
    pids=()
    cleanup() {
        local pid
        for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
        wait 2>/dev/null || true
        rm -rf "$home"
    }
    trap cleanup EXIT
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.2; done
    mkdir -m 700 "$home/runtime"
    export DISPLAY=":$display" HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/runtime \
        QT_QPA_PLATFORM=xcb
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    "$tree/bin/tavi" "$tree/share/tavi/examples/queens8.tavi" &
    tavi=$!
    pids+=($tavi)
    window=$(timeout 30 xdotool search --sync --name '^Tavi - ' | head -n 1) || true
    if [ -z "$window" ]; then
        fail "the installed tavi showed no window on :$display"
    else
        title=$(xdotool getwindowname "$window")
        [[ $title == *queens8.tavi* ]] || fail "the window is titled '$title', not after queens8.tavi"
        xdotool windowactivate --sync "$window" key ctrl+r
        timeout 30 xdotool search --sync --name '^Soluzioni$' >/dev/null ||
            fail "Ctrl+R in the installed tavi showed no solutions dialog"
        sleep 1
        [ -z "$screenshot" ] || import -window root "$screenshot"
        xdotool key Escape
        kill -TERM "$tavi"
        status=0
        wait "$tavi" || status=$?
        [ "$status" -eq 143 ] || fail "tavi ended with status $status after SIGTERM, not 143"
        passed "$before" "the installed tavi opened queens8.tavi ('$title'), solved it and ended on SIGTERM"
    fi
fi

[ "$failures" -eq 0 ] || { echo "$failures problem(s) in the installed tree" >&2; exit 1; }
echo "the installed tree under $tree checks out"
