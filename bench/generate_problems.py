#!/usr/bin/env python3
"""Writes the benchmark problem families as Tavi problem texts.

Every problem is a pure function of its family and size (the random graphs use a fixed
seed), so two runs, or two machines, measure the same texts.

    generate_problems.py DIR          writes every problem into DIR
    generate_problems.py --list       prints the names it would write
"""

import argparse
import pathlib
import random
import sys

QUEENS_SIZES = (8, 10, 12, 14)
CHAIN_SIZES = (2000, 20000, 100000)
# Sizes doubling, to show how the time grows with the work
GROWTH_CHAIN_SIZES = (5000, 10000, 20000, 40000)
LONG_SUM_SIZES = (250, 500, 1000, 2000, 4000)
# vertices, edge probability, colours, seed
COLOURINGS = {
    "colouring40": (40, 0.2, 4, 1),    # 2,592 colourings
    "colouring60": (60, 0.15, 4, 1),   # none: the whole tree is the proof
    "colouring80-none": (80, 0.1, 4, 4),  # none either, 2.8 million nodes
    "colouring150": (150, 0.05, 4, 4),
    "colouring80": (80, 0.105, 4, 2),  # 189,216 colourings in 1.9 M nodes
    "colouring30": (30, 0.2, 4, 1),    # 2,030,544 colourings: the output outgrows the search
}
# Random binary problems: variables, values, share of the pairs constrained, share of a
# constrained pair's value pairs forbidden, seed
RANDOM_BINARY = {
    "binary30": (30, 10, 0.3, 0.33, 1),
    "binary40": (40, 10, 0.2, 0.41, 2),
}


def problem_text(comment, declarations, constraints, per_line=8):
    """Joins declarations and relations several to a line, as a person would write them."""
    lines = [f"; {line}" if line else ";" for line in comment]
    lines.append("")
    lines.append("Variables:")
    for i in range(0, len(declarations), per_line):
        lines.append(" ".join(declarations[i:i + per_line]))
    lines.append("")
    lines.append("Constraints:")
    for i in range(0, len(constraints), per_line):
        lines.append(" ".join(constraints[i:i + per_line]))
    return "\n".join(lines) + "\n"


def queens(n):
    names = [f"q{i}" for i in range(1, n + 1)]
    constraints = []
    for i in range(1, n + 1):
        for j in range(i + 1, n + 1):
            d = j - i
            constraints += [f"q{i}!=q{j}", f"q{i}-q{j}!={d}", f"q{j}-q{i}!={d}"]
    return problem_text(
        [f"{n} queens, pairwise model: qI is the row of the queen in column I."],
        [f"{name}::[1..{n}]" for name in names], constraints, per_line=3)


def random_edges(vertices, probability, seed):
    rng = random.Random(seed)
    return [(i, j) for i in range(1, vertices + 1) for j in range(i + 1, vertices + 1)
            if rng.random() < probability]


def colouring(vertices, probability, colours, seed):
    edges = random_edges(vertices, probability, seed)
    return problem_text(
        [f"Random graph colouring: {vertices} vertices, edge probability {probability}, "
         f"{colours} colours, seed {seed}, {len(edges)} edges."],
        [f"v{i}::[1..{colours}]" for i in range(1, vertices + 1)],
        [f"v{i}!=v{j}" for i, j in edges])


def random_binary(variables, values, density, tightness, seed):
    """Each forbidden pair of values of a constrained pair is one relation, as a person lists
    the tuples a table leaves out: 10*xI+xJ!=10*a+b forbids xI=a together with xJ=b."""
    rng = random.Random(seed)
    constraints = []
    pairs = 0
    for i in range(1, variables + 1):
        for j in range(i + 1, variables + 1):
            if rng.random() >= density:
                continue
            pairs += 1
            for a in range(values):
                for b in range(values):
                    if rng.random() < tightness:
                        constraints.append(f"{values}*x{i}+x{j}!={values * a + b}")
    return problem_text(
        [f"Random binary problem: {variables} variables over [0..{values - 1}], {pairs} constrained pairs "
         f"(density {density}), each forbidding a value pair with probability {tightness}, seed {seed}."],
        [f"x{i}::[0..{values - 1}]" for i in range(1, variables + 1)], constraints)


LETTERS = ["S", "E", "N", "D", "M", "O", "R", "Y"]
LETTER_DOMAINS = ["S::[1..9]", "E::[0..9]", "N::[0..9]", "D::[0..9]",
                  "M::[1..9]", "O::[0..9]", "R::[0..9]", "Y::[0..9]"]


def all_different(names):
    return [f"{a}!={b}" for k, a in enumerate(names) for b in names[k + 1:]]


def sendmore_equation():
    return problem_text(
        ["SEND+MORE=MONEY as one equation over the place values."],
        LETTER_DOMAINS,
        ["1000*S+100*E+10*N+D+1000*M+100*O+10*R+E=10000*M+1000*O+100*N+10*E+Y"]
        + all_different(LETTERS))


def sendmore_columns():
    return problem_text(
        ["SEND+MORE=MONEY column by column, with the carries c1..c4."],
        LETTER_DOMAINS + [f"c{i}::[0..1]" for i in range(1, 5)],
        ["D+E=Y+10*c1", "c1+N+R=E+10*c2", "c2+E+O=N+10*c3", "c3+S+M=O+10*c4", "c4=M"]
        + all_different(LETTERS))


def chain(n):
    return problem_text(
        [f"A chain of {n} variables over three values, neighbours differ."],
        [f"x{i}::[1..3]" for i in range(1, n + 1)],
        [f"x{i}!=x{i + 1}" for i in range(1, n)], per_line=10)


def long_sum(n):
    return problem_text(
        [f"One sum of {n} variables over [0..1], at least 1."],
        [f"x{i}::[0..1]" for i in range(n)],
        ["+".join(f"x{i}" for i in range(n)) + ">=1"])


def all_problems():
    """Name -> text generator, in the order the benchmark table lists them."""
    problems = {}
    for n in QUEENS_SIZES:
        problems[f"queens{n}"] = lambda n=n: queens(n)
    for name, parameters in COLOURINGS.items():
        problems[name] = lambda p=parameters: colouring(*p)
    for name, parameters in RANDOM_BINARY.items():
        problems[name] = lambda p=parameters: random_binary(*p)
    problems["sendmore-equation"] = sendmore_equation
    problems["sendmore-columns"] = sendmore_columns
    for n in sorted(set(CHAIN_SIZES) | set(GROWTH_CHAIN_SIZES)):
        problems[f"chain{n}"] = lambda n=n: chain(n)
    for n in LONG_SUM_SIZES:
        problems[f"sum{n}"] = lambda n=n: long_sum(n)
    return problems


def write_problems(directory, names=None):
    """Writes the named problems (all by default), rewriting a file only when its text changed."""
    directory = pathlib.Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    problems = all_problems()
    paths = {}
    for name in names if names is not None else problems:
        path = directory / f"{name}.tavi"
        text = problems[name]()
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
        paths[name] = path
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory", nargs="?")
    parser.add_argument("--list", action="store_true", help="print the problem names")
    arguments = parser.parse_args()
    if arguments.list:
        print("\n".join(all_problems()))
        return 0
    if arguments.directory is None:
        parser.error("a directory is required")
    for path in write_problems(arguments.directory).values():
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
