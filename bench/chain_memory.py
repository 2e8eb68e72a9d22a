#!/usr/bin/env python3
"""Peak memory of solving and reducing long chains of `!=` over [1..3] (the `chain` family's
problems at larger sizes): first solution under each propagation algorithm, one thread, and
`--reduce`, each program's peak resident set as GNU time reports it, and the counts and output
compared with the baseline's when one is given. Prints a markdown table.

    bench/chain_memory.py build/cli/tavi-solve [--baseline OTHER/tavi-solve] [--sizes 200000 1000000 4000000]

Runs one program at a time: at 4 million variables a run needs gigabytes. The problems are
written into a temporary folder and removed at the end.
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

RUNS = [("fc", ["--propagation", "fc", "--stats", "--threads", "1"]),
        ("pla", ["--propagation", "pla", "--stats", "--threads", "1"]),
        ("fla", ["--propagation", "fla", "--stats", "--threads", "1"]),
        ("ac", ["--propagation", "ac", "--stats", "--threads", "1"]),
        ("reduce", ["--reduce"])]


def measured(program, arguments, path):
    """The peak resident set in kB, the output, and the counts (--stats without the times)."""
    done = subprocess.run(["/usr/bin/time", "-v", program, *arguments, str(path)],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    errors = done.stderr.decode(errors="replace")
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", errors).group(1))
    counts = [line for line in errors.splitlines()
              if re.match(r"^[a-zA-Z-]+: ", line) and not line.startswith("search-seconds")]
    return peak, done.stdout, counts, done.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--baseline")
    parser.add_argument("--sizes", type=int, nargs="+", default=[200000, 1000000, 4000000])
    options = parser.parse_args()
    header = "| chain | run | peak kB | B per variable and constraint |"
    rule = "|---|---|---|---|"
    if options.baseline:
        header += " baseline peak kB | ratio | same output and counts |"
        rule += "---|---|---|"
    print(header)
    print(rule)
    with tempfile.TemporaryDirectory() as folder:
        for size in options.sizes:
            path = pathlib.Path(folder) / f"chain{size}.tavi"
            path.write_text(generate_problems.chain(size))
            for name, arguments in RUNS:
                peak, output, counts, status = measured(options.program, arguments, path)
                row = f"| {size:,} | {name} | {peak:,} | {peak * 1024 // size:,} |"
                if options.baseline:
                    base_peak, base_output, base_counts, base_status = measured(options.baseline, arguments, path)
                    same = output == base_output and counts == base_counts and status == base_status
                    row += f" {base_peak:,} | {peak / base_peak:.2f} | {'yes' if same else 'NO'} |"
                print(row, flush=True)
            path.unlink()


if __name__ == "__main__":
    main()
