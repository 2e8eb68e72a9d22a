#!/usr/bin/env python3
"""Tavi's one-thread search against the bit-level forward checker (tavi-bitlevel), per node.

    bitlevel.py TAVI_SOLVE TAVI_BITLEVEL [--quick] [--repeat N] [--problems DIR]

Runs both on the same problems (every solution, forward checking, First Fail, growing order,
one thread), checks that they explore the same tree (nodes and failures equal) and print the
same solutions byte for byte, and prints a markdown table of their nanoseconds per node.
Besides the families' queens and random binary problems it checks a few small random binary
problems of other shapes. --quick runs only the small problems, checking without timing (the
test suite runs it so); the exit status is 1 when any comparison fails.
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

TIMED = ["queens8", "queens10", "queens12", "queens14", "binary30", "binary40"]
QUICK = ["queens8", "queens10"]
# variables, values, density, tightness, seed: small shapes that reach wipe-outs and solutions
SMALL_BINARY = [(n, d, p1, p2, seed)
                for seed, (n, d, p1, p2) in enumerate([(8, 4, 0.5, 0.3), (10, 5, 0.4, 0.35), (12, 3, 0.3, 0.3),
                                                       (15, 6, 0.3, 0.4), (6, 8, 0.8, 0.5), (20, 4, 0.2, 0.3),
                                                       (9, 10, 0.5, 0.45), (14, 2, 0.3, 0.2)], start=1)]
STATISTIC = re.compile(r"^([a-z-]+): (\S+)$", re.M)


def run(command):
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout, dict(STATISTIC.findall(result.stderr.decode()))


def measure(tavi, bitlevel, path, repeat):
    """The fastest of repeat runs of each: output, counts and ns per node."""
    best = {}
    for name, command in (("tavi", [tavi, "--propagation", "forward-checking", "--variables", "first-fail",
                                    "--values", "growing", "--solutions", "all", "--threads", "1", "--stats",
                                    str(path)]),
                          ("bitlevel", [bitlevel, "--solutions", "all", str(path)])):
        for _ in range(repeat):
            out, stats = run(command)
            seconds = float(stats["search-seconds"])
            if name not in best or seconds < best[name][2]:
                best[name] = (out, stats, seconds)
    return best


def compare(name, best):
    tavi_out, tavi_stats, _ = best["tavi"]
    bit_out, bit_stats, _ = best["bitlevel"]
    problems = []
    for count in ("nodes", "failures"):
        if tavi_stats[count] != bit_stats[count]:
            problems.append(f"{count} {tavi_stats[count]} vs {bit_stats[count]}")
    if tavi_out != bit_out:
        problems.append("other solutions")
    if problems:
        print(f"{name}: DIFFERS: {', '.join(problems)}", file=sys.stderr)
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tavi")
    parser.add_argument("bitlevel")
    parser.add_argument("--quick", action="store_true", help="only check the small problems")
    parser.add_argument("--repeat", type=int, default=3, help="keep the fastest of N runs (default 3)")
    parser.add_argument("--problems", help="directory for the problems (default: a temporary one)")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        directory = pathlib.Path(arguments.problems or scratch)
        paths = generate_problems.write_problems(directory, QUICK if arguments.quick else TIMED)
        for shape in SMALL_BINARY:
            path = directory / ("binary-" + "-".join(str(x) for x in shape) + ".tavi")
            path.write_text(generate_problems.random_binary(*shape))
            paths[path.stem] = path

        same = True
        timed = not arguments.quick
        if timed:
            print("| problem | nodes | failures | Tavi ns/node | tavi-bitlevel ns/node | ratio |")
            print("|---|---|---|---|---|---|")
        for name, path in paths.items():
            best = measure(arguments.tavi, arguments.bitlevel, path, arguments.repeat if timed else 1)
            same = compare(name, best) and same
            if not timed or name.startswith("binary-"):
                continue
            nodes = int(best["tavi"][1]["nodes"])
            tavi_ns = best["tavi"][2] * 1e9 / max(nodes, 1)
            bit_ns = best["bitlevel"][2] * 1e9 / max(nodes, 1)
            print(f"| {name} | {nodes:,} | {int(best['tavi'][1]['failures']):,} | {tavi_ns:.0f} | {bit_ns:.1f} | "
                  f"{tavi_ns / bit_ns:.2f} |", flush=True)
        print("same trees and solutions: " + ("yes" if same else "NO"))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
