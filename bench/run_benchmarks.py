#!/usr/bin/env python3
"""Runs the benchmark families with tavi-solve and tavi-gecode and prints a markdown table.

Usually started through scripts/bench, which builds the programs first. Selections name a
family (queens, colouring, binary, sendmore, chain, growth, propagation) or a problem (queens12, chain2000);
without one every case runs. Cases run one after another, never in parallel, so that they
do not disturb each other's timings.
"""

import argparse
import dataclasses
import datetime
import hashlib
import os
import pathlib
import platform
import re
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import generate_problems  # noqa: E402

PROPAGATION_NAMES = {"fc": "forward-checking", "pla": "partial-look-ahead",
                     "fla": "full-look-ahead", "ac": "arc-consistency"}


@dataclasses.dataclass
class Case:
    family: str
    problem: str
    solutions: str = "1"       # "all" or a count, as tavi-solve takes it
    propagation: str = "fc"
    quick: bool = False        # part of the short run
    threads: int = 1           # tavi-solve's --threads; 0: every core the machine offers
    size: int = None           # of the growth family: the time is compared with the half size's

    @property
    def settings(self):
        limit = "all" if self.solutions == "all" else ("first" if self.solutions == "1" else self.solutions)
        text = f"{self.propagation}, {limit}"
        return text if self.threads == 1 else f"{text}, {self.threads_text} threads"

    @property
    def threads_text(self):
        return str(self.threads if self.threads else len(os.sched_getaffinity(0)))


def all_cases():
    """Every case, in table order. The quick ones are those the engine's targets are read from,
    less the longest runs."""
    cases = []
    for n in generate_problems.QUEENS_SIZES:
        for limit in ("1", "all"):
            cases.append(Case("queens", f"queens{n}", limit, quick=n <= 10 or (n == 12 and limit == "all")))
    cases += [
        Case("colouring", "colouring40", "1", quick=True),
        Case("colouring", "colouring40", "all", quick=True),
        Case("colouring", "colouring60", "all"),
        Case("colouring", "colouring80-none", "all"),
        Case("colouring", "colouring150", "1"),
        Case("binary", "binary30", "all"),
        Case("binary", "binary40", "all", quick=True),
        Case("sendmore", "sendmore-equation", "1", quick=True),
        Case("sendmore", "sendmore-columns", "1", quick=True),
    ]
    for n in generate_problems.CHAIN_SIZES:
        cases.append(Case("chain", f"chain{n}", "1", quick=n <= 20000))
    for n in (8, 10):
        for algorithm in PROPAGATION_NAMES:
            cases.append(Case("propagation", f"queens{n}", "all", algorithm, quick=n == 10))
    # Doubling sizes: the time of each over that of the half size shows how it grows.
    for algorithm in ("pla", "fla", "ac"):
        for n in generate_problems.GROWTH_CHAIN_SIZES:
            cases.append(Case("growth", f"chain{n}", "1", algorithm, quick=n <= 20000, size=n))
    for n in generate_problems.LONG_SUM_SIZES:
        cases.append(Case("growth", f"sum{n}", "1", "fc", quick=n <= 1000, size=n))
    # The look-aheads test every pair of the sum's variables in every node: N^3 tests, which the
    # longer sums do not finish within the timeout (4,000 terms is for forward checking only).
    for algorithm in ("ac", "pla", "fla"):
        for n in generate_problems.LONG_SUM_SIZES:
            if n > 2000:
                continue
            cases.append(Case("growth", f"sum{n}", "1", algorithm, quick=n <= 500, size=n))
    # The same enumerations on more threads: the output must be the one-thread output.
    for problem, quick in (("queens12", True), ("queens14", False), ("colouring60", False),
                           ("colouring80", False), ("colouring30", False)):
        for threads in (1, 2, 4, 8, 0):
            cases.append(Case("threads", problem, "all", threads=threads, quick=quick))
    return cases


@dataclasses.dataclass
class Run:
    status: str                # "ok", "timeout", "out of memory", "error (exit N)", "untranslatable"
    wall: float = 0.0          # seconds, the whole process
    peak_kb: int = 0           # peak resident set of the child
    cpu: float = None          # user + system seconds of the child: less disturbed by a busy machine
    stdout: bytes = b""
    stderr: str = ""
    count: int = None          # solutions, from the summary line
    seconds: float = None      # search time: search-seconds when printed, else the summary's
    nodes: int = None


SUMMARY = re.compile(r"^(\d+) solutions in (\S+) s$", re.M)
STATISTIC = re.compile(r"^([a-z-]+): (\S+)$", re.M)


TIME = "/usr/bin/time"


def run_program(command, timeout, memory_limit_mb):
    """Runs command with its output in files (no pipe to fill), killing it at the deadline.

    GNU time reports the peak RSS of the program alone: the child of this script would carry
    the script's own resident size from before its exec. The program runs in a session of its
    own, so a timeout ends it and nothing else.
    """
    def prepare():
        os.setsid()
        if memory_limit_mb:
            size = memory_limit_mb * 1024 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))

    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as usage:
        start = time.perf_counter()
        process = subprocess.Popen([TIME, "-f", "usage %M %U %S", "-o", usage.name] + command,
                                   stdout=out, stderr=err, stdin=subprocess.DEVNULL, preexec_fn=prepare)
        timed_out = threading.Event()

        def kill():
            timed_out.set()
            # The program, not time, so that time still reports the peak reached so far.
            children = pathlib.Path(f"/proc/{process.pid}/task/{process.pid}/children")
            try:
                pids = [int(pid) for pid in children.read_text().split()]
            except (OSError, ValueError):
                pids = []
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            if not pids:
                os.killpg(process.pid, signal.SIGKILL)

        timer = threading.Timer(timeout, kill)
        timer.start()
        returncode = process.wait()
        wall = time.perf_counter() - start
        timer.cancel()
        out.seek(0)
        err.seek(0)
        run = Run("ok", wall, stdout=out.read(), stderr=err.read().decode(errors="replace"))
        for line in usage.read().splitlines():
            fields = line.split()
            if len(fields) == 4 and fields[0] == "usage":
                run.peak_kb = int(fields[1])
                run.cpu = float(fields[2]) + float(fields[3])

    if timed_out.is_set():
        run.status = "timeout"
    elif returncode != 0:
        if "bad_alloc" in run.stderr or "memory" in run.stderr.lower():
            run.status = "out of memory"
        elif "cannot translate" in run.stderr:
            run.status = "untranslatable"
        else:
            run.status = f"error (exit {returncode})"
    if run.status == "ok":
        summary = SUMMARY.search(run.stderr)
        if summary:
            run.count = int(summary.group(1))
            run.seconds = float(summary.group(2))
        statistics = dict(STATISTIC.findall(run.stderr))
        if "search-seconds" in statistics:
            run.seconds = float(statistics["search-seconds"])
        if "nodes" in statistics:
            run.nodes = int(statistics["nodes"])
    return run


REPEAT_UP_TO_SECONDS = 5.0


def fastest_run(command, arguments):
    """The fastest of --repeat runs; a run longer than a few seconds is not repeated, since
    the noise that repeating removes is small beside it."""
    best = None
    for _ in range(max(arguments.repeat, 1)):
        run = run_program(command, arguments.timeout, arguments.memory_limit)
        if best is None or (run.status == "ok" and (best.status != "ok" or run.wall < best.wall)):
            best = run
        if run.status != "ok" or run.wall > REPEAT_UP_TO_SECONDS:
            break
    return best



def tavi_options(tavi):
    result = subprocess.run([tavi, "--help"], capture_output=True, text=True)
    return {"stats": "--stats" in result.stdout, "threads": "--threads" in result.stdout}


def tavi_command(tavi, options, case, path):
    command = [tavi, "--propagation", PROPAGATION_NAMES[case.propagation],
               "--variables", "first-fail", "--values", "growing", "--solutions", case.solutions]
    if options["stats"]:
        command.append("--stats")
    if options["threads"]:
        # One thread unless the case says otherwise: the default would share long searches out.
        command += ["--threads", case.threads_text]
    return command + [str(path)]


# ---- Formatting ----

def seconds_text(run):
    if run is None:
        return "-"
    if run.status != "ok":
        return run.status
    return "-" if run.seconds is None else f"{run.seconds:.6f}"


def wall_text(run):
    return "timeout" if run.status == "timeout" else f"{run.wall:.3f}"


def cpu_text(run):
    if run is None or run.cpu is None:
        return "-"
    return f"{run.cpu:.2f}" if run.status == "ok" else f">{run.cpu:.2f}"


def memory_text(run):
    if run is None or run.peak_kb == 0:
        return "-"
    text = f"{run.peak_kb / 1024:.1f}"
    # A killed run's peak is only a lower bound of what it would have needed.
    return text if run.status == "ok" else f">{text}"


def count_text(number):
    return "-" if number is None else f"{number:,}"


def ratio_text(tavi_seconds, tavi, gecode, timeout):
    """Tavi's time over Gecode's search time; a lower bound when Tavi ran out of time."""
    if gecode is None or gecode.status != "ok" or gecode.seconds is None:
        return "-"
    if tavi.status == "timeout":
        return f">{timeout / max(gecode.seconds, 1e-6):.0f}"
    if tavi.status != "ok" or tavi_seconds is None:
        return "-"
    ratio = tavi_seconds / max(gecode.seconds, 1e-6)
    return f"{ratio:.2f}" if ratio < 10 else f"{ratio:.1f}" if ratio < 1000 else f"{ratio:,.0f}"


def identical_text(tavi, gecode):
    if tavi is None or gecode is None or tavi.status != "ok" or gecode.status != "ok":
        return "-"
    if tavi.stdout == gecode.stdout:
        return "yes"
    if sorted(tavi.stdout.splitlines()) == sorted(gecode.stdout.splitlines()):
        return "same set, other order"
    return "no"


def solutions_text(tavi, gecode):
    counts = [run.count for run in (tavi, gecode) if run is not None and run.count is not None]
    if not counts:
        return "-"
    if len(counts) == 2 and counts[0] != counts[1]:
        return f"{counts[0]:,} vs {counts[1]:,}"
    return f"{counts[0]:,}"


HEADER = ["problem", "settings", "solutions", "Tavi nodes", "Tavi search s", "tavi-solve wall s",
          "tavi-solve CPU s", "Tavi peak MB", "Gecode nodes", "Gecode search s", "tavi-gecode CPU s",
          "Gecode peak MB", "search ratio", "wall ratio", "identical", "speedup", "1-thread output"]


def speedup_text(tavi, one):
    """Tavi's one-thread search time over this run's, for the runs on more threads."""
    if one is None or tavi is one or tavi.status != "ok" or one.status != "ok" or not tavi.seconds or not one.seconds:
        return "-"
    return f"{one.seconds / tavi.seconds:.2f}"


def same_output_text(tavi, one):
    """The standard output compared with the one-thread run's by hash, and the counts beside it."""
    if one is None or tavi is one or tavi.status != "ok" or one.status != "ok":
        return "-"
    same = hashlib.sha256(tavi.stdout).digest() == hashlib.sha256(one.stdout).digest()

    def counts(run):
        return [(name, value) for name, value in STATISTIC.findall(run.stderr) if name != "search-seconds"]

    return ("same" if same else "DIFFERS") + (", same counts" if counts(tavi) == counts(one) else ", OTHER COUNTS")


BASELINE_HEADER = ["baseline search s", "baseline peak MB", "vs baseline", "baseline output"]


def baseline_cells(tavi, baseline, timeout):
    """The same case on the baseline engine: its time and memory, this engine's time over its
    time, and whether the two printed the same solutions."""
    if baseline is None:
        return ["-"] * len(BASELINE_HEADER)
    if tavi.status != "ok" or baseline.status != "ok" or not tavi.seconds or not baseline.seconds:
        ratio = f"<{tavi.seconds / timeout:.3f}" if baseline.status == "timeout" and tavi.seconds else "-"
    else:
        ratio = f"{tavi.seconds / baseline.seconds:.2f}"
    same = "-" if tavi.status != "ok" or baseline.status != "ok" else ("same" if tavi.stdout == baseline.stdout else "DIFFERS")
    return [seconds_text(baseline), memory_text(baseline), ratio, same]


def table_row(case, tavi, gecode, timeout, one=None, baseline=None, with_baseline=False):
    row = [case.problem, case.settings, solutions_text(tavi, gecode), count_text(tavi.nodes),
           seconds_text(tavi), wall_text(tavi), cpu_text(tavi), memory_text(tavi),
           count_text(gecode.nodes if gecode else None),
           seconds_text(gecode), cpu_text(gecode), memory_text(gecode), ratio_text(tavi.seconds, tavi, gecode, timeout),
           ratio_text(tavi.wall, tavi, gecode, timeout), identical_text(tavi, gecode),
           speedup_text(tavi, one), same_output_text(tavi, one)]
    return row + baseline_cells(tavi, baseline, timeout) if with_baseline else row


def growth_lines(measured):
    """For each series of the growth family, the search time at each size over that at the half
    size: at most about 2 where the time grows linearly with the size."""
    series = {}
    for case, run in measured:
        if case.size is not None:
            series.setdefault((case.problem.rstrip("0123456789"), case.settings), []).append((case.size, run))
    lines = []
    for (name, settings), runs in series.items():
        steps = []
        for (small, a), (large, b) in zip(runs, runs[1:]):
            if large == 2 * small and a.status == "ok" and b.status == "ok" and a.seconds and b.seconds:
                steps.append(f"{small}->{large} x{b.seconds / a.seconds:.2f}")
        if steps:
            lines.append(f"- {name}, {settings}: " + ", ".join(steps))
    return ["", "Growth (search time over the half size's):"] + lines if lines else []


def markdown_line(cells):
    return "| " + " | ".join(cells) + " |"


def load_average():
    try:
        return " ".join(pathlib.Path("/proc/loadavg").read_text().split()[:3])
    except OSError:
        return "unknown"


def machine_lines(engine):
    cpu = "unknown"
    try:
        for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    gecode = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libgecode-dev"],
                            capture_output=True, text=True).stdout.strip() or "not installed"
    return [
        f"- date: {datetime.datetime.now().astimezone().strftime('%Y-%m-%d %H:%M %Z')}",
        f"- machine: nproc {len(os.sched_getaffinity(0))}, {cpu}, "
        f"{platform.system()} {platform.release()}",
        f"- engine: {engine}",
        f"- Gecode: libgecode-dev {gecode}",
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("selections", nargs="*", help="families or problems to run (default: all)")
    parser.add_argument("--tavi", required=True, help="the tavi-solve to measure")
    parser.add_argument("--gecode", help="tavi-gecode; without it the Gecode columns stay empty")
    parser.add_argument("--baseline", help="another tavi-solve (an earlier engine) to run on every case beside it")
    parser.add_argument("--baseline-engine", default="unknown", help="what the baseline is, for the heading")
    parser.add_argument("--problems", required=True, help="directory for the generated problems")
    parser.add_argument("--quick", action="store_true", help="only the short cases")
    parser.add_argument("--timeout", type=float,
                        help="seconds per program run (default 60, with --quick 20)")
    parser.add_argument("--memory-limit", type=int, default=4096,
                        help="address-space limit per program run in MB, 0 for none (default 4096)")
    parser.add_argument("--repeat", type=int, default=3,
                        help=f"run each program up to N times and keep the fastest run; runs over "
                             f"{REPEAT_UP_TO_SECONDS:g} s are not repeated (default 3)")
    parser.add_argument("--engine", default="unknown", help="what the table measures, for its heading")
    parser.add_argument("--out", help="also write the report to this file")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    arguments = parser.parse_args()
    if arguments.timeout is None:
        arguments.timeout = 20.0 if arguments.quick else 60.0

    cases = all_cases()
    if arguments.quick:
        cases = [case for case in cases if case.quick]
    if arguments.selections:
        known = {case.family for case in all_cases()} | {case.problem for case in all_cases()}
        unknown = [name for name in arguments.selections if name not in known]
        if unknown:
            parser.error(f"unknown selection {', '.join(unknown)}; choose from {', '.join(sorted(known))}")
        cases = [case for case in cases
                 if case.family in arguments.selections or case.problem in arguments.selections]
    if arguments.list:
        for case in cases:
            print(f"{case.family:12} {case.problem:18} {case.settings}")
        return 0

    paths = generate_problems.write_problems(arguments.problems, sorted({case.problem for case in cases}))
    options = tavi_options(arguments.tavi)
    stats = options["stats"]
    baseline_options = tavi_options(arguments.baseline) if arguments.baseline else None
    header = HEADER + (BASELINE_HEADER if arguments.baseline else [])
    lines = ["## Tavi benchmark", ""] + machine_lines(arguments.engine) + [
        f"- per run: timeout {arguments.timeout:g} s, address space "
        f"{f'{arguments.memory_limit} MB' if arguments.memory_limit else 'unlimited'}"
        + (f", the fastest of {arguments.repeat} runs (runs over {REPEAT_UP_TO_SECONDS:g} s once)"
           if arguments.repeat > 1 else "") + "; "
        f"settings: propagation algorithm, then first fail and growing order throughout",
        "- Tavi search s: " + ("tavi-solve's search-seconds" if stats else
                              "the summary line's seconds (millisecond resolution; this tavi-solve has no --stats)")
        + "; tavi-solve wall s: the whole process, printing included; CPU s: user + system time of "
        "the whole process, which a busy machine disturbs less than the clock",
        "- search ratio: Tavi search / Gecode search; wall ratio: tavi-solve wall / Gecode search; "
        "\">N\": Tavi ran out of time, N is the timeout over Gecode's time",
        "- identical: the two solution lists compared byte for byte (\"same set, other order\" when only "
        "the order differs). Gecode runs one model whatever Tavi's algorithm. With forward checking the two "
        "explore the same tree where every relation is a disequality over two variables (queens, colouring, "
        "chain); elsewhere Gecode's bounds propagation prunes more",
        "- threads: Tavi runs on one thread (--threads 1) unless the settings say otherwise; speedup: its "
        "one-thread search time over this run's; 1-thread output: the standard output compared with the "
        "one-thread run's by SHA-256, and the --stats counts compared",
        "- nodes: Gecode counts every node of its binary tree (x=v and x!=v, failed ones and solutions "
        "included); Tavi counts tentative assignments, also of variables that propagation has left with "
        "one value, which Gecode fixes without a node. Equal trees therefore give different counts",
        f"- load average at start: {load_average()}",
        ] + ([f"- baseline: {arguments.baseline_engine}, run on each case right after this engine, on one thread "
              "where it has threads; vs baseline: this engine's search time over the baseline's (\"<N\": the "
              "baseline ran out of time); baseline output: the solutions compared byte for byte"]
             if arguments.baseline else []) + [
        "", markdown_line(header), markdown_line(["---"] * len(header))]
    print("\n".join(lines), flush=True)

    gecode_runs = {}  # one Gecode run per problem and limit: its model ignores Tavi's algorithm
    one_thread_runs = {}  # Tavi on one thread, per problem, limit and algorithm
    rows = []
    measured = []
    for case in cases:
        path = paths[case.problem]
        tavi = fastest_run(tavi_command(arguments.tavi, options, case, path), arguments)
        tavi_key = (case.problem, case.solutions, case.propagation)
        if case.threads == 1:
            one_thread_runs.setdefault(tavi_key, tavi)
        gecode = None
        if arguments.gecode:
            key = (case.problem, case.solutions)
            if key not in gecode_runs:
                gecode_runs[key] = fastest_run([arguments.gecode, "--solutions", case.solutions, str(path)],
                                               arguments)
            gecode = gecode_runs[key]
        one = one_thread_runs.get(tavi_key) if case.threads != 1 else None
        baseline = None
        if arguments.baseline and (case.threads == 1 or baseline_options["threads"]):
            baseline = fastest_run(tavi_command(arguments.baseline, baseline_options, case, path), arguments)
        row = markdown_line(table_row(case, tavi, gecode, arguments.timeout, one, baseline, bool(arguments.baseline)))
        rows.append(row)
        measured.append((case, tavi))
        print(row, flush=True)
    growth = growth_lines(measured)
    if growth:
        print("\n".join(growth), flush=True)
        rows += growth

    # Other work on the machine slows both columns; the load tells how quiet the run was.
    ending = ["", f"Load average at the end: {load_average()}."]
    print("\n".join(ending))
    if arguments.out:
        pathlib.Path(arguments.out).write_text("\n".join(lines + rows + ending) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
