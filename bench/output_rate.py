#!/usr/bin/env python3
"""The rate at which tavi-solve writes solutions to a pipe, one thread.

    bench/output_rate.py TAVI_SOLVE [--baseline OTHER_TAVI_SOLVE] [--repeat N]

Two problems with millions of solutions, all solutions, output read from a pipe in 1 MB
reads and thrown away:
- held: seven variables over ten and eight values and a division whose divisor's bounds hold
  0, so the solutions are kept and written once the search has ended (8,000,000 lines,
  276 MB): the printing phase is the wall time after the search, and the rate is the output
  over it;
- live: the 30-vertex colouring of bench/ (2,030,544 lines, 406 MB), printed as found: the
  rate is the output over the wall time, search included, a lower bound of the printing's.
The fastest of --repeat runs (default 3) is kept; the outputs of the two programs are compared
by SHA-256.
"""

import argparse
import hashlib
import pathlib
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

HELD = ("Variables:\na::[0..9] b::[0..9] c::[0..9] d::[0..9] e::[0..9] f::[0..9] h::[-4..-1, 1..4]\n"
        "Constraints:\na/h>=-100\n")
SEARCH_SECONDS = re.compile(r"search-seconds: ([0-9.]+)")


def run(tavi, problem):
    start = time.perf_counter()
    process = subprocess.Popen([tavi, "-a", "--threads", "1", "--stats", problem],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    digest = hashlib.sha256()
    size = 0
    while True:
        block = process.stdout.read(1 << 20)
        if not block:
            break
        size += len(block)
        digest.update(block)
    stderr = process.stderr.read().decode()
    process.wait()
    wall = time.perf_counter() - start
    search = float(SEARCH_SECONDS.search(stderr).group(1))
    return wall, search, size, digest.hexdigest()


def measure(tavi, problem, held, repeat):
    best = None
    for _ in range(repeat):
        wall, search, size, digest = run(tavi, problem)
        printing = wall - search if held else wall
        if best is None or printing < best[0]:
            best = (printing, wall, search, size, digest)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tavi")
    parser.add_argument("--baseline")
    parser.add_argument("--repeat", type=int, default=3)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as directory:
        held = pathlib.Path(directory, "held.tavi")
        held.write_text(HELD)
        live = pathlib.Path(directory, "colouring30.tavi")
        live.write_text(generate_problems.colouring(30, 0.2, 4, 1))
        print("| problem | program | lines' bytes | wall s | search s | printing s | MB/s | output |")
        print("| --- | --- | --- | --- | --- | --- | --- | --- |")
        for name, problem, kept in (("held", held, True), ("live colouring30", live, False)):
            reference = None
            for label, tavi in (("tavi-solve", arguments.tavi), ("baseline", arguments.baseline)):
                if tavi is None:
                    continue
                printing, wall, search, size, digest = measure(tavi, str(problem), kept, arguments.repeat)
                reference = reference or digest
                same = "same" if digest == reference else "DIFFERENT"
                shown = f"{printing:.3f}" if kept else "(in the search)"
                print(f"| {name} | {label} | {size:,} | {wall:.3f} | {search:.3f} | {shown} | "
                      f"{size / printing / 1e6:.0f} | {same} |", flush=True)


if __name__ == "__main__":
    main()
