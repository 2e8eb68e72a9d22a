#!/usr/bin/env python3
"""Compares the output and the --stats counts of two tavi-solve builds over random problems.

    bench/compare_counts.py TAVI_SOLVE BASELINE_TAVI_SOLVE [--problems N] [--seed S] [--timeout T]

The problems: long linear inequalities (65 to 110 variables over small domains with gaps,
coefficients of both signs and zero) alone or with differences between some of their
variables, chains of differences, n queens and random graph colourings from bench/. Each runs
with every propagation algorithm (and backtracking), for the first solution, for 10 and for
1,000 (most of these problems have far more); standard output and every count but the seconds must be the same. A run that does not
end within the timeout in either build is counted and left out.
"""

import argparse
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

ALGORITHMS = [["--propagation", a] for a in ("fc", "pla", "fla", "ac")] + [["--method", "backtracking"]]
LIMITS = ["1", "10", "1000"]


def domain(rng):
    """A domain's text and its values."""
    kind = rng.randrange(4)
    values = {0: [0, 1], 1: [0, 1, 2], 2: [-1, 1, 2]}.get(kind) or sorted(rng.sample(range(-3, 5), rng.randint(1, 3)))
    text = {0: "[0..1]", 1: "[0..2]", 2: "[-1, 1..2]"}.get(kind) or "[" + ", ".join(map(str, values)) + "]"
    return text, values


def long_inequality(rng):
    # The walk the old support test made ends at the first tuple in order that holds: a bound
    # a little past the sum of the smallest values (or short of the largest) keeps it short
    # enough for the old build to finish.
    n = rng.randint(65, 110)
    names = [f"x{i}" for i in range(n)]
    domains = [domain(rng) for _ in names]
    coefficients = [rng.randint(-3, 3) for _ in names]
    lowest = sum(c * (min(v) if c > 0 else max(v)) for c, (_, v) in zip(coefficients, domains))
    highest = sum(c * (max(v) if c > 0 else min(v)) for c, (_, v) in zip(coefficients, domains))
    terms = "".join(("-" if c < 0 else "+") + f"{abs(c)}*{x}" for c, x in zip(coefficients, names))
    relation = rng.choice(["<", "<=", ">", ">="])
    margin = rng.randint(-2, 6)
    constant = lowest + margin if relation in (">", ">=") else highest - margin
    constraints = ["0" + terms + relation + str(constant)]
    for _ in range(rng.randint(0, 6)):
        a, b = rng.sample(names, 2)
        constraints.append(f"{a}!={b}")
    return generate_problems.problem_text(["random long inequality"],
                                          [f"{x}::{text}" for x, (text, _) in zip(names, domains)], constraints)


def other(rng):
    kind = rng.randrange(3)
    if kind == 0:
        return generate_problems.chain(rng.randint(2, 300))
    if kind == 1:
        return generate_problems.queens(rng.randint(4, 8))
    return generate_problems.colouring(rng.randint(5, 25), rng.uniform(0.1, 0.4), rng.randint(2, 4), rng.randint(1, 99))


def run(tavi, problem, options, timeout):
    try:
        done = subprocess.run([tavi, "--threads", "1", "--stats", *options, problem], capture_output=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    stderr = re.sub(rb"(search-seconds: |solutions in )[0-9.]+", rb"\1-", done.stderr)
    return done.returncode, done.stdout, stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    # Made absolute: the runs start in a folder of their own.
    parser.add_argument("tavi", type=os.path.abspath)
    parser.add_argument("baseline", type=os.path.abspath)
    parser.add_argument("--problems", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=10)
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    compared = timedOut = different = 0
    with tempfile.TemporaryDirectory() as directory:
        for index in range(arguments.problems):
            text = long_inequality(rng) if index % 3 != 2 else other(rng)
            problem = pathlib.Path(directory, f"p{index}.tavi")
            problem.write_text(text)
            for options in ALGORITHMS:
                for limit in LIMITS:
                    arguments_ = [*options, "--solutions", limit]
                    ours = run(arguments.tavi, str(problem), arguments_, arguments.timeout)
                    theirs = run(arguments.baseline, str(problem), arguments_, arguments.timeout) if ours else None
                    if ours is None or theirs is None:
                        timedOut += 1
                        continue
                    compared += 1
                    if ours != theirs:
                        different += 1
                        kept = pathlib.Path(f"compare-counts-{index}.tavi")
                        kept.write_text(text)
                        print(f"DIFFERENT: {kept} {' '.join(arguments_)}", flush=True)
            if (index + 1) % 5 == 0:
                print(f"{index + 1} problems: {compared} runs compared, {different} different, {timedOut} timed out",
                      flush=True)
    print(f"{compared} runs compared, {different} different, {timedOut} timed out")
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
