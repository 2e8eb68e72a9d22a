#!/usr/bin/env python3
"""How evenly a split search shares its work out: reads the records of the K parts that
`tavi-solve --part I/K` printed and prints, for the nodes each part searched below the pass over
the top and for its seconds, the largest part, the mean and their ratio (1.0 is a perfect split).

    split_balance.py PART_OUTPUT...
"""

import json
import sys


def part_figures(path):
    nodes = 0
    seconds = 0.0
    subtrees = 0
    with open(path, encoding="utf-8") as records:
        for line in records:
            record = json.loads(line)
            if "subtree" in record:
                nodes += record["counts"][0]
                subtrees += 1
            elif "end" in record and "subtree" not in record:
                seconds = record["search-seconds"]
    return nodes, seconds, subtrees


def main():
    figures = [part_figures(path) for path in sys.argv[1:]]
    if not figures:
        sys.exit(__doc__)
    for index, name in ((0, "nodes"), (1, "seconds")):
        values = [f[index] for f in figures]
        mean = sum(values) / len(values)
        ratio = max(values) / mean if mean > 0 else float("nan")
        print(f"{name}: parts {len(values)}, largest {max(values):.6g}, mean {mean:.6g}, largest/mean {ratio:.2f}")
    print(f"subtrees: {sum(f[2] for f in figures)}")


if __name__ == "__main__":
    main()
