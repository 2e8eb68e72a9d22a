#!/usr/bin/env python3
"""MiniZinc benchmark families, flattened once with Tavi's library and solved from the same
FlatZinc by fzn-tavi and by Gecode's fzn-gecode: solve time and solutions of each.

    bench/minizinc_families.py BUILD_DIR [--quick]

Each model is compiled with `minizinc --solver tavi -c`, so both solvers read the same
decomposition (pairwise != for all_different, the linear library for the rest). The time is
the solver's wall-clock time on the .fzn, compiling excluded; a run stops at the limit."""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (family, model, data, all solutions?)
CASES = [
    ("queens", "queens.mzn", "n=8", True),
    ("queens", "queens.mzn", "n=10", True),
    ("queens", "queens.mzn", "n=11", True),
    ("queens", "queens.mzn", "n=20", False),
    ("langford", "langford.mzn", "n=8", True),
    ("langford", "langford.mzn", "n=11", True),
    ("magic sequence", "magic_sequence.mzn", "n=12", True),
    ("magic sequence", "magic_sequence.mzn", "n=30", False),
    ("latin square", "latin_square.mzn", "n=5", True),
    ("latin square", "latin_square.mzn", "n=12", False),
    ("costas", "costas.mzn", "n=9", True),
    ("costas", "costas.mzn", "n=11", False),
    ("schur", "schur.mzn", "n=13;k=3", True),
    ("schur", "schur.mzn", "n=14;k=3", True),
    ("schur", "schur.mzn", "n=40;k=4", False),
]
QUICK = {"n=8", "n=10", "n=5", "n=9", "n=12", "n=13;k=3"}
LIMIT = 60


def run(command):
    start = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, None
    seconds = time.monotonic() - start
    return seconds, done.stdout.count("----------\n")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    build = os.path.abspath(sys.argv[1])
    quick = "--quick" in sys.argv
    env = dict(os.environ, MZN_SOLVER_PATH=os.path.join(build, "share", "minizinc", "solvers"))
    fzn_tavi = os.path.join(build, "bin", "fzn-tavi")
    print("| family | instance | search | FlatZinc constraints | Tavi | Gecode | solutions |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for family, model, data, every in CASES:
            if quick and data not in QUICK:
                continue
            fzn = os.path.join(work, "model.fzn")
            subprocess.run(["minizinc", "--solver", "tavi", "-c", os.path.join(HERE, "minizinc", model),
                            "-D", data, "-o", fzn], check=True, env=env, capture_output=True)
            with open(fzn) as f:
                constraints = sum(1 for line in f if line.startswith("constraint"))
            flags = ["-a"] if every else []
            tavi, tavi_count = run([fzn_tavi] + flags + [fzn])
            gecode, gecode_count = run(["fzn-gecode"] + flags + [fzn])
            shown = lambda s: f"{s:.3f} s" if s is not None else f"> {LIMIT} s"
            counts = str(tavi_count) if tavi_count == gecode_count else f"{tavi_count} / {gecode_count}"
            print(f"| {family} | {data.replace(';', ' ')} | {'all' if every else 'first'} | {constraints} "
                  f"| {shown(tavi)} | {shown(gecode)} | {counts} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
