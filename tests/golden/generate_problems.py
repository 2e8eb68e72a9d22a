#!/usr/bin/env python3
"""Writes the problems of the golden corpus: small random problems that together use every
construct of the language, so that any change of the engine that changes an observable result
shows up. Deterministic: the same seed always writes the same files."""

import os
import random
import sys

SEED = 20261222
COUNT = 200


def domain(rng):
    """A domain text with gaps, negatives, singletons and sometimes nothing at all."""
    roll = rng.random()
    if roll < 0.04:
        return "[]"
    items = []
    for _ in range(rng.randint(1, 3)):
        low = rng.randint(-4, 5)
        if rng.random() < 0.5:
            items.append(str(low))
        else:
            items.append(f"{low}..{low + rng.randint(0, 3)}")
    if rng.random() < 0.05:
        items.append(f"{rng.randint(3, 5)}..{rng.randint(0, 2)}")  # a reversed range adds nothing
    return "[" + ", ".join(items) + "]"


def factor(rng, names, allow_division):
    if names and rng.random() < 0.7:
        return rng.choice(names)
    value = rng.randint(-3, 4)
    return str(value)


def product(rng, names, allow_division):
    text = factor(rng, names, allow_division)
    for _ in range(rng.choice([0, 0, 0, 1, 1, 2])):
        op = "/" if allow_division and rng.random() < 0.35 else "*"
        text += op + factor(rng, names, allow_division)
    return text


def side(rng, names, allow_division):
    text = product(rng, names, allow_division)
    for _ in range(rng.choice([0, 0, 1, 1, 2])):
        text += rng.choice(["+", "-"]) + product(rng, names, allow_division)
    return text


def relation(rng, names, allow_division):
    arity = rng.choice([1, 1, 2, 2, 2, 2, 3, 3]) if names else 0
    chosen = rng.sample(names, min(arity, len(names)))
    if rng.random() < 0.06:
        chosen = []  # a relation between numbers only
    op = rng.choice(["<", ">", "<=", ">=", "=", "!=", "!="])
    left = side(rng, chosen[: (len(chosen) + 1) // 2], allow_division)
    right = side(rng, chosen[(len(chosen) + 1) // 2:] or chosen[:1], allow_division)
    return f"{left}{op}{right}"


def problem(rng, index):
    count = rng.randint(1, 5)
    names = [f"v{k}" if rng.random() < 0.7 else rng.choice("abcxyzXY") + str(k) for k in range(count)]
    if rng.random() < 0.04 and count > 1:
        names[-1] = names[0]  # the same name declared twice
    allow_division = rng.random() < 0.3
    lines = [f"; golden problem {index}", "Variables:"]
    declarations = [f"{name}::{domain(rng)}" for name in names]
    if rng.random() < 0.3:
        lines.append(" ".join(declarations))
    else:
        lines.extend(declarations)
    lines.append("Constraints:")
    for _ in range(rng.randint(1, 5)):
        lines.append(relation(rng, names, allow_division))
    if rng.random() < 0.03:
        lines.append(rng.choice(["x<", "1.5<v0", "v0<(v1)", "v0 v1"]))  # a reading error
    ending = "\r\n" if rng.random() < 0.3 else "\n"
    return ending.join(lines) + ending


# Hand-made problems for the places where the order of evaluation decides between an error and
# a result: division by zero met in the pre-pass, during propagation or only during backtracking,
# and the order of the arc-consistency queue.
CRAFTED = [
    "Variables:\nx::[1] y::[-1..1]\nConstraints:\nx/y<0\n",
    "Variables:\nx::[0..2]\nConstraints:\n6/x>1\n",
    "Variables:\nx::[5..6] y::[0..1]\nConstraints:\nx<3 x/y>0\n",
    "Variables:\nx::[5..6] y::[0..1]\nConstraints:\nx/y>0 x<3\n",
    "Variables:\nx::[1..3] y::[0..2] z::[1..2]\nConstraints:\nx+z<4 z/y>=1 x!=z\n",
    "Variables:\nx::[1..2]\nConstraints:\n2<1\n",
    "Variables:\nx::[1..3] x::[1..2]\nConstraints:\nx<3\n",
    "Variables:\nx::[-2147483648..-2147483647] y::[2147483646..2147483647]\nConstraints:\nx-1>y x*y!=0 -2147483648/x<=y\n",
    "Variables:\nx::[1..3] y::[1..3] z::[1..3]\nConstraints:\nx<y y<z\n",
    "Variables:\nx::[0..1] y::[0..1] w::[0..1]\nConstraints:\nx+y+w=1 x+y=w\n",
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "problems")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)
    for index in range(COUNT):
        with open(os.path.join(out, f"{index:03d}.tavi"), "w", newline="") as f:
            f.write(problem(rng, index))
    for offset, text in enumerate(CRAFTED):
        with open(os.path.join(out, f"{COUNT + offset:03d}.tavi"), "w", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
