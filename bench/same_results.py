#!/usr/bin/env python3
"""Checks that two tavi-solve builds print the same bytes: solutions and every --stats count.

    same_results.py NEW_TAVI_SOLVE OLD_TAVI_SOLVE [--count N] [--seed S] [--jobs J]

Writes N random problems of binary relations (small and wide domains, pairs named by one
relation or by dozens, linear relations and others), runs both builds on each under every
propagation algorithm and variable ordering, both value orders, up to 5,000 solutions, and
compares the standard output and the standard error with the seconds left out. A change of the engine that should
only make it faster must leave all of it alike. A run over the time limit in either build is
listed as not compared. Exit status 1 on any difference.
"""

import argparse
import concurrent.futures
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

PROPAGATIONS = ["forward-checking", "partial-look-ahead", "full-look-ahead", "arc-consistency"]
VARIABLES = ["first-fail", "default", "least-constraining", "most-constraining"]
VALUES = ["growing", "decreasing"]
LIMIT = 5000  # solutions: enough for deep trees, few enough to hold both outputs
TIMEOUT = 30  # seconds per run; a run that needs longer is listed, not compared
SECONDS = re.compile(rb"^(search-seconds: .*| *\d+ solutions in .* s)$", re.M)


def domain(rng):
    low = rng.randint(-20, 20)
    width = rng.choice([2, 3, 4, 5, 6, 8, 10, 12, 16, 40, 64, 70])
    if rng.random() < 0.25:
        values = sorted(rng.sample(range(low, low + width), max(2, width * 2 // 3)))
        return "[" + ", ".join(str(v) for v in values) + "]", low, low + width - 1
    return f"[{low}..{low + width - 1}]", low, low + width - 1


def relation(rng, x, y, bx, by):
    a = rng.randint(bx[0], bx[1])
    b = rng.randint(by[0], by[1])
    kind = rng.random()
    if kind < 0.45:
        return f"{x}*1000+{y}!={a * 1000 + b}"           # one forbidden pair, linear
    if kind < 0.65:
        # the same, not linear: (x-a)^2+(y-b)^2 != 0
        return f"{x}*{x}+{y}*{y}!={2 * a}*{x}+{2 * b}*{y}+{-(a * a + b * b)}"
    if kind < 0.85:
        return f"{x}!={y}+{rng.randint(-3, 3)}"
    if kind < 0.95:
        return f"{x}*{y}!={a * b}"
    # Loose: most pairs of values meet it.
    return f"{x}+{y}{rng.choice(['<=', '>='])}{a + b + rng.choice([-1, 1]) * (bx[1] - bx[0] + by[1] - by[0]) // 2}"


def problem(rng):
    count = rng.randint(5, 12)
    names = [f"v{i}" for i in range(count)]
    bounds = {}
    declarations = []
    for name in names:
        text, low, high = domain(rng)
        bounds[name] = (low, high)
        declarations.append(f"{name}::{text}")
    constraints = []
    density = rng.uniform(0.2, 0.7)
    for i in range(count):
        for j in range(i + 1, count):
            if rng.random() > density:
                continue
            # Dozens of relations only between wide enough domains, which they do not empty.
            wide = min(bounds[names[i]][1] - bounds[names[i]][0], bounds[names[j]][1] - bounds[names[j]][0]) >= 6
            many = wide and rng.random() < 0.4
            for _ in range(rng.randint(17, 40) if many else rng.randint(1, 4)):
                x, y = (names[i], names[j]) if rng.random() < 0.5 else (names[j], names[i])
                constraints.append(relation(rng, x, y, bounds[x], bounds[y]))
    return "Variables:\n" + "\n".join(declarations) + "\nConstraints:\n" + "\n".join(constraints) + "\n"


def outputs(tavi, path, settings):
    propagation, variables, values = settings
    try:
        result = subprocess.run([tavi, "--propagation", propagation, "--variables", variables, "--values", values,
                                 "--solutions", str(LIMIT), "--threads", "1", "--stats", str(path)],
                                capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return "timeout"
    return result.returncode, result.stdout, SECONDS.sub(b"", result.stderr)


def check(new, old, path):
    """The settings under which the two differ, and those that ran out of time in either."""
    differences = []
    unfinished = []
    for settings in [(p, v, "growing") for p in PROPAGATIONS for v in VARIABLES] + \
                    [(p, "first-fail", "decreasing") for p in PROPAGATIONS]:
        ours = outputs(new, path, settings)
        theirs = outputs(old, path, settings)
        case = f"{path.name} {' '.join(settings)}"
        if "timeout" in (ours, theirs):
            unfinished.append(case + f" (new: {'timeout' if ours == 'timeout' else 'done'}, "
                                     f"old: {'timeout' if theirs == 'timeout' else 'done'})")
        elif ours != theirs:
            differences.append(case)
    return differences, unfinished


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    # Made absolute: the runs start in a folder of their own.
    parser.add_argument("new", type=os.path.abspath)
    parser.add_argument("old", type=os.path.abspath)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    with tempfile.TemporaryDirectory() as directory:
        paths = []
        for k in range(arguments.count):
            path = pathlib.Path(directory) / f"problem{k}.tavi"
            path.write_text(problem(rng))
            paths.append(path)
        with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
            results = list(pool.map(lambda p: check(arguments.new, arguments.old, p), paths))
        differences = [d for found, _ in results for d in found]
        unfinished = [u for _, found in results for u in found]
        for line in differences:
            print("DIFFERS:", line)
            print(pathlib.Path(directory, line.split()[0]).read_text())
        for line in unfinished:
            print("not compared, out of time:", line)
    print(f"{arguments.count} problems, {len(differences)} differences, "
          f"{len(unfinished)} runs not compared (over {TIMEOUT} s)")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
