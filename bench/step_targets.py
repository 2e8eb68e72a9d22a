#!/usr/bin/env python3
"""The engine's targets of growth, memory, threads and one-thread speed, measured in one run.

    step_targets.py BUILD [--baseline OTHER_BUILD] [--repeat N] [--cpus LIST] [--skip PART ...]

BUILD is a build folder holding cli/tavi-solve and bench/tavi-bitlevel (and bench/tavi-gecode
where Gecode was found); the baseline's tavi-solve, when given, runs right after on every row.
Parts, each printed as a markdown table as it ends:
  growth   instructions (valgrind --tool=callgrind) of the whole run of the long sum with forward
           checking and of the chain with the look-aheads and arc consistency, at each size over
           the half size's
  memory   peak resident set of the 4-million chain, forward checking and --reduce
  threads  tavi-solve on 1 and 8 threads (and 2, 4 and every core on the 2-million colouring),
           its output read through a pipe: wall seconds, the speedup, peak memory
  single   one thread against the bit-level forward checker (ns per node) and the 40-vertex
           colouring against Gecode's model (search seconds), each pinned to one processor
Every run of a row is compared with the first program's output and counts; a difference is an
error (exit status 1). Times are the fastest of --repeat runs.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

STATISTIC = re.compile(r"^([a-z-]+): (\S+)$", re.M)
COLLECTED = re.compile(r"Collected : (\d+)")
MAX_RSS = re.compile(r"Maximum resident set size \(kbytes\): (\d+)")
COUNTS = ("nodes", "failures", "checks", "removals")


def table(header, rows):
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(str(cell) for cell in row) + " |")
    print(flush=True)


def counts(stderr):
    statistics = dict(STATISTIC.findall(stderr))
    return tuple(statistics.get(name) for name in COUNTS), statistics


def solve_arguments(propagation, solutions, threads, path):
    return ["--propagation", propagation, "--variables", "first-fail", "--values", "growing",
            "--solutions", solutions, "--threads", str(threads), "--stats", str(path)]


class Checker:
    """Remembers the first output and counts of each row and tells any run that differs."""

    def __init__(self):
        self.first = {}
        self.failures = []

    def check(self, row, output, row_counts, who):
        if row not in self.first:
            self.first[row] = (output, row_counts)
        elif self.first[row] != (output, row_counts):
            self.failures.append(f"{row}: {who} differs")


def instructions(program, arguments):
    with tempfile.NamedTemporaryFile() as out:
        result = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}", program]
                                + arguments, capture_output=True, text=True)
    found = COLLECTED.search(result.stderr)
    if found is None:
        raise RuntimeError(f"callgrind gave no count for {arguments}: {result.stderr[-400:]}")
    return int(found.group(1)), result.stdout, counts(result.stderr)[0]


def growth(programs, problems, checker):
    series = [("sum", "fc", [250, 500, 1000, 2000, 4000]),
              ("chain", "pla", [5000, 10000, 20000, 40000]),
              ("chain", "fla", [5000, 10000, 20000, 40000]),
              ("chain", "ac", [5000, 10000, 20000, 40000])]
    rows = []
    for family, propagation, sizes in series:
        for who, program in programs:
            before = None
            for size in sizes:
                path = problems / f"{family}{size}.tavi"
                count, output, row_counts = instructions(program, solve_arguments(propagation, "1", 1, path))
                checker.check(f"{family}{size} {propagation}", output, row_counts, who)
                ratio = f"×{count / before:.2f}" if before else ""
                rows.append([f"{family}{size}", propagation, who, f"{count / 1e6:,.1f} M", ratio])
                before = count
    table(["problem", "propagation", "program", "instructions", "over the half size"], rows)


def peak_run(command, stdout=subprocess.DEVNULL):
    result = subprocess.run(["/usr/bin/time", "-v"] + command, stdout=stdout, stderr=subprocess.PIPE, text=True)
    if result.returncode not in (0, 3):
        raise RuntimeError(f"{command}: exit {result.returncode}")
    return int(MAX_RSS.search(result.stderr).group(1)), result


def memory(programs, directory, checker):
    path = directory / "chain4000000.tavi"
    path.write_text(generate_problems.chain(4000000))
    rows = []
    for run, extra in (("fc", ["--propagation", "fc", "--stats"]), ("reduce", ["--reduce"])):
        for who, program in programs:
            peak, result = peak_run([program] + extra + [str(path)], stdout=subprocess.PIPE)
            checker.check(f"chain4000000 {run}", result.stdout, counts(result.stderr)[0], who)
            rows.append(["chain4000000", run, who, f"{peak:,}", f"{peak * 1024 / 4e6:.0f}"])
    path.unlink()
    table(["problem", "run", "program", "peak kB", "B per variable and constraint"], rows)


def piped_run(command):
    """Wall seconds, search seconds and peak kB of a run whose output is read through a pipe, a
    checksum of the output and its counts. The checksum is CRC-32, which keeps up with the
    fastest output where a cryptographic digest of 100 MB would be what the run waits for."""
    checksum = 0
    started = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-v"] + command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    while True:
        block = process.stdout.read(1 << 20)
        if not block:
            break
        checksum = zlib.crc32(block, checksum)
    stderr = process.stderr.read().decode()
    process.wait()
    wall = time.perf_counter() - started
    if process.returncode != 0:
        raise RuntimeError(f"{command}: exit {process.returncode}: {stderr[-400:]}")
    row_counts, statistics = counts(stderr)
    return wall, float(statistics["search-seconds"]), int(MAX_RSS.search(stderr).group(1)), checksum, row_counts


def threads(programs, problems, repeat, checker):
    every = os.cpu_count() or 1
    cases = [("queens14", [1, 8]), ("colouring80", [1, 8]), ("colouring30", sorted({1, 2, 4, 8, every}))]
    rows = []
    for name, thread_counts in cases:
        path = problems / f"{name}.tavi"
        for who, program in programs:
            one = None
            for count in thread_counts:
                best = None
                for _ in range(repeat):
                    wall, search, peak, checksum, row_counts = piped_run(
                        [program] + solve_arguments("fc", "all", count, path))
                    checker.check(f"{name} threads", checksum, row_counts, f"{who} on {count} threads")
                    if best is None or wall < best[0]:
                        best = (wall, search, peak)
                one = one or best
                rows.append([name, who, count, f"{best[0]:.3f}", f"{one[0] / best[0]:.2f}", f"{best[1]:.3f}",
                             f"{one[1] / best[1]:.2f}", f"{best[2] / 1024:.1f}"])
    table(["problem", "program", "threads", "wall s", "speedup", "search s", "search speedup", "peak MB"], rows)


def pinned_seconds(command, cpu, repeat, key):
    best = None
    output = None
    for _ in range(repeat):
        result = subprocess.run(["taskset", "-c", cpu] + command, capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"{command}: exit {result.returncode}: {result.stderr[-400:]}")
        statistics = dict(STATISTIC.findall(result.stderr))
        value = float(statistics[key])
        if best is None or value < best[0]:
            best = (value, statistics)
        output = result.stdout
    return best[0], best[1], output


def single(programs, build, problems, repeat, cpu, checker):
    bitlevel = build / "bench" / "tavi-bitlevel"
    gecode = build / "bench" / "tavi-gecode"
    rows = []
    for name in ("queens12", "queens14", "binary30", "binary40"):
        path = problems / f"{name}.tavi"
        yardstick, bit_statistics, bit_output = pinned_seconds([str(bitlevel), "--solutions", "all", str(path)],
                                                               cpu, repeat, "ns-per-node")
        for who, program in programs:
            seconds, statistics, output = pinned_seconds([program] + solve_arguments("fc", "all", 1, path),
                                                         cpu, repeat, "search-seconds")
            checker.check(f"{name} one thread", output, (statistics["nodes"], statistics["failures"]), who)
            ns = seconds * 1e9 / int(statistics["nodes"])
            rows.append([name, who, f"{yardstick:.1f}", f"{ns:.1f}", f"{ns / yardstick:.2f}"])
        checker.check(f"{name} one thread", bit_output, (bit_statistics["nodes"], bit_statistics["failures"]),
                      "tavi-bitlevel")
    table(["problem", "program", "yardstick ns/node", "ns/node", "ratio"], rows)
    if not gecode.exists():
        print("tavi-gecode was not built: no comparison with Gecode.\n")
        return
    rows = []
    for name in ("colouring40", "colouring60", "colouring80-none"):
        path = problems / f"{name}.tavi"
        peer, _, peer_output = pinned_seconds([str(gecode), "--solutions", "all", str(path)], cpu, repeat,
                                              "search-seconds")
        for who, program in programs:
            seconds, statistics, output = pinned_seconds([program] + solve_arguments("fc", "all", 1, path),
                                                         cpu, repeat, "search-seconds")
            if output != peer_output:
                checker.failures.append(f"{name}: {who} and tavi-gecode print different solutions")
            rows.append([name, who, f"{peer:.4f}", f"{seconds:.4f}", f"{seconds / peer:.2f}"])
    table(["problem", "program", "Gecode rel s", "search s", "ratio"], rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--baseline", type=pathlib.Path)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--cpus", default="2", help="the processor the one-thread runs are pinned to")
    parser.add_argument("--skip", nargs="*", default=[], choices=["growth", "memory", "threads", "single"])
    arguments = parser.parse_args()
    programs = [("this build", str(arguments.build / "cli" / "tavi-solve"))]
    if arguments.baseline:
        programs.append(("baseline", str(arguments.baseline / "cli" / "tavi-solve")))
    print(f"load average at the start: {os.getloadavg()[0]:.1f} on {os.cpu_count()} processors\n")
    checker = Checker()
    with tempfile.TemporaryDirectory() as directory:
        problems = pathlib.Path(directory)
        generate_problems.write_problems(problems)
        if "growth" not in arguments.skip:
            if shutil.which("valgrind"):
                growth(programs, problems, checker)
            else:
                print("valgrind is not installed: no growth in instructions.\n")
        if "memory" not in arguments.skip:
            memory(programs, problems, checker)
        if "threads" not in arguments.skip:
            threads(programs, problems, arguments.repeat, checker)
        if "single" not in arguments.skip:
            single(programs, arguments.build, problems, arguments.repeat, arguments.cpus, checker)
    print(f"load average at the end: {os.getloadavg()[0]:.1f}")
    for failure in checker.failures:
        print(f"DIFFERENCE: {failure}", file=sys.stderr)
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
