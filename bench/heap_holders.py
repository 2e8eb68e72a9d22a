#!/usr/bin/env python3
"""Where the heap's bytes are at the peak of a run, grouped by holder, from a massif file.

    valgrind --tool=massif --threshold=0.01 --massif-out-file=OUT build/cli/tavi-solve ... PROBLEM
    bench/heap_holders.py OUT --per 200000

Each allocation at massif's peak snapshot goes to the holder of the first function on its stack
(from the allocation outwards) that names one; the allocator's own bytes (massif's "extra"
heap, about 16 bytes a block) are a holder of their own. With --per N, each holder is also
given in bytes per N (the variables and constraints of a chain of N). Prints a markdown table.
"""

import argparse
import re

# (holder, pattern of the function names that hold its bytes), tried in this order on each
# function of a stack.
HOLDERS = [
    ("output", r"SolutionPrinter|SolutionTextFormat|SolutionTable|LineWriter|slotNames|JsonSolutionFormat"),
    ("lists by slot", r"FlatLists"),
    ("compiled constraints", r"CompiledConstraint|ConstraintIndex::ConstraintIndex"),
    ("support tables", r"SupportTable|TablePruning"),
    ("trail", r"Trail|ChunkedStack|saveLevel"),
    ("groups and partners", r"ConstraintGroups|Partners"),
    ("variables", r"parseVariableDeclaration|addVariable|NameSet|make_unique<Variable"),
    ("constraints", r"Constraint::Constraint|addConstraint|storeTogether|make_unique<Constraint|Parser::parseProgram"),
    ("problem text", r"readInput|readProblemText"),
    ("rest of the engine", r"SearchEngine|SearchRun|exploreTree|propagation|Propagation|DomainChanges|KeptOrdering|"
                           r"VariableSlots|SupportTester|SlotTable|LinearPruning|Watch|Completion|VariableOrder|"
                           r"ArcConsistency|LookAhead"),
]
NODE = re.compile(r"^( *)n(\d+): (\d+) (.*)$")


def peak_snapshot(lines):
    """The lines of the snapshot massif marked as the peak, and its extra heap bytes."""
    start = next(k for k, line in enumerate(lines) if line == "heap_tree=peak")
    begin = max(k for k in range(start) if lines[k].startswith("snapshot="))
    extra = next(int(line.split("=")[1]) for line in lines[begin:start] if line.startswith("mem_heap_extra_B="))
    end = next((k for k in range(start + 1, len(lines)) if lines[k].startswith("snapshot=")), len(lines))
    return lines[start + 1:end], extra


def holder_of(stack):
    for frame in stack:
        function = re.sub(r"^0x[0-9A-Fa-f]+: ", "", frame).split("(")[0]
        for name, pattern in HOLDERS:
            if re.search(pattern, function):
                return name
    return "other"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("massif_file")
    parser.add_argument("--per", type=int, default=0)
    options = parser.parse_args()
    with open(options.massif_file, encoding="utf-8", errors="replace") as file:
        tree, extra = peak_snapshot(file.read().split("\n"))
    totals = {}
    stack = []
    for line in tree:
        match = NODE.match(line)
        if not match:
            continue
        depth, children, size, text = len(match.group(1)), int(match.group(2)), int(match.group(3)), match.group(4)
        stack = stack[:depth] + [text]
        if children == 0 and depth > 0:
            holder = holder_of(stack[1:])
            totals[holder] = totals.get(holder, 0) + size
    totals["the allocator's own bytes"] = extra
    per = f" | B per {options.per:,}" if options.per else ""
    print(f"| holder | bytes{per} |")
    print("|---|---|" + ("---|" if options.per else ""))
    for name, size in sorted(totals.items(), key=lambda item: -item[1]):
        print(f"| {name} | {size:,}" + (f" | {size / options.per:.1f}" if options.per else "") + " |")
    total = sum(totals.values())
    print(f"| total | {total:,}" + (f" | {total / options.per:.1f}" if options.per else "") + " |")


if __name__ == "__main__":
    main()
