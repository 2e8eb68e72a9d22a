#!/usr/bin/env python3
"""Reliability figures of tavi-solve: stopping while the output is blocked, two stop signals
in a row, memory per constraint, look-ahead over long domains, the searches that once took
minutes (many declarations, a full-range domain, a domain of many intervals), the memory of
one name declared thousands of times, the time per solution printed against its number
of variables, as text and as JSON, the memory and time limit of searches on several threads
whose solutions far outrun their printing, and many threads in an address space too small
for them. Prints a markdown table.

    bench/reliability.py build/cli/tavi-solve [--baseline OTHER/tavi-solve] [--quick] [--only PREFIX]

With --baseline each row shows both programs, the baseline first (an older build, to show a
change before and after). --quick leaves out the 4-million-constraint runs and the largest
chains. The problems are written into a temporary folder and removed at the end.
"""

import argparse
import fcntl
import math
import os
import pathlib
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time

STOP_WAIT = 10.0      # seconds a stopped run may take before it counts as not stopping
CHAIN_TIMEOUT = 120.0
MEMORY_LIMIT = 4 << 30  # address space of each memory run, as a machine with 4 GB gives


# ---- Problems ----

def binary_variables(count):
    return "Variables:\n" + " ".join(f"b{i}::[0..1]" for i in range(count)) + "\nConstraints:\nb0>=0\n"


def many_declarations(count):
    return "Variables:\n" + "".join(f"v{i}::[1..3]\n" for i in range(count)) + "Constraints:\nv0>=0\n"


def queens(n):
    lines = [f"q{i}::[1..{n}]" for i in range(1, n + 1)]
    relations = []
    for i in range(1, n + 1):
        for j in range(i + 1, n + 1):
            relations += [f"q{i}!=q{j}", f"q{i}-q{j}!={j - i}", f"q{j}-q{i}!={j - i}"]
    return "Variables:\n" + "\n".join(lines) + "\nConstraints:\n" + "\n".join(relations) + "\n"


def small_constraints(count):
    """Two variables and count constraints of nine bytes, x!=K+y*0."""
    return "Variables:\nx::[0..9] y::[0..9]\nConstraints:\n" + "".join(
        f"x!={1 + k % 5}+y*0\n" for k in range(count))


def odd_chain(variables, values):
    domain = "[" + ", ".join(str(2 * k + 1) for k in range(values)) + "]"
    return ("Variables:\n" + "".join(f"v{k}::{domain}\n" for k in range(variables)) + "Constraints:\n" +
            "".join(f"v{k - 1}<v{k}\n" for k in range(1, variables)))


def unary_over_intervals(values):
    # Every other odd value fails: half a million separate removals from one long list.
    domain = "[" + ", ".join(str(2 * k + 1) for k in range(values)) + "]"
    return f"Variables:\nx::{domain}\nConstraints:\nx/4*4+1=x\n"


def repeated_name(count):
    """One name declared count times, and one constraint on it."""
    return "Variables:\n" + "x::[1..2]\n" * count + "Constraints:\nx>1\n"


def distinct_names(count):
    return "Variables:\n" + "".join(f"x{k}::[1..2]\n" for k in range(count)) + "Constraints:\nx0>1\n"


def wide_solutions(variables, free):
    """variables in all, free of them binary and the rest fixed: 2**free solutions that wide."""
    return ("Variables:\n" + "".join(f"v{k}::[0]\n" for k in range(variables - free)) +
            "".join(f"b{k}::[0..1]\n" for k in range(free)) + "Constraints:\nb0>=0\n")


def free_variables(count, values):
    """count variables over values values each and nothing to prune: values**count solutions."""
    return ("Variables:\n" + " ".join(f"x{i}::[0..{values - 1}]" for i in range(count)) +
            "\nConstraints:\nx0>=0\n")


def linked_declarations(count):
    return ("Variables:\n" + " ".join(f"v{k}::[0..1]" for k in range(count)) +
            f"\nConstraints:\nv0<v1 v{count - 2}>v{count - 1}\n")


# ---- Runs ----

def pipe_capacity(descriptor):
    return fcntl.fcntl(descriptor, 1032)  # F_GETPIPE_SZ


def unread(descriptor):
    import termios
    import array
    count = array.array("i", [0])
    fcntl.ioctl(descriptor, termios.FIONREAD, count)
    return count[0]


def start_blocked(program, arguments):
    """Starts program with a standard output that nobody reads, and waits until it is full."""
    read_end, write_end = os.pipe()
    child = subprocess.Popen([program] + arguments, stdout=write_end, stderr=subprocess.PIPE,
                             stdin=subprocess.DEVNULL)
    os.close(write_end)
    # tavi-solve writes a pipe in pieces of whole lines of at most PIPE_BUF bytes: full is
    # within one piece of the capacity.
    full = pipe_capacity(read_end) - select.PIPE_BUF
    deadline = time.monotonic() + 60
    while unread(read_end) < full and time.monotonic() < deadline and child.poll() is None:
        time.sleep(0.005)
    return child, read_end


def wait_for_exit(child, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if child.poll() is not None:
            return True
        time.sleep(0.002)
    return False


def outcome(child, read_end):
    """Exit status (or the killing signal) and standard error, reading out what is left."""
    os.close(read_end)
    err = child.stderr.read().decode(errors="replace")
    status = child.wait()
    return (f"exit {status}" if status >= 0 else f"killed by {signal.Signals(-status).name}"), err


def blocked_stop(program, arguments, number):
    child, read_end = start_blocked(program, arguments)
    sent = time.monotonic()
    child.send_signal(number)
    stopped = wait_for_exit(child, STOP_WAIT)
    seconds = time.monotonic() - sent
    if not stopped:
        child.kill()
    status, err = outcome(child, read_end)
    if not stopped:
        return f"still blocked after {STOP_WAIT:.0f} s (then killed here)"
    return f"{seconds * 1000:.0f} ms, {status}, stderr {err.strip()!r}"


def double_signal(program, arguments, runs):
    """Runs with a blocked output, SIGTERM, 20 ms, SIGTERM: how many end with the report and 143."""
    good = 0
    for _ in range(runs):
        child, read_end = start_blocked(program, arguments)
        child.send_signal(signal.SIGTERM)
        time.sleep(0.02)
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
        if not wait_for_exit(child, STOP_WAIT):
            child.kill()
        status, err = outcome(child, read_end)
        good += status == "exit 143" and err == "tavi-solve: stopped by SIGTERM\n"
    return f"{good} of {runs} with the report and 143"


def under_timeout(program, arguments, runs):
    """timeout(1) signals the program, then its group: how many runs end with the report."""
    good = 0
    for _ in range(runs):
        run = subprocess.run(["timeout", "0.3", program] + arguments, capture_output=True)
        good += run.returncode == 124 and run.stderr == b"tavi-solve: stopped by SIGTERM\n"
    return f"{good} of {runs} with the report"


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def memory_run(program, arguments):
    """Peak resident memory (GNU time) and wall time, in an address space of MEMORY_LIMIT."""
    run = subprocess.run(["/usr/bin/time", "-f", "TIME %M %e", program] + arguments, capture_output=True,
                         preexec_fn=limit_memory)
    match = re.search(rb"TIME (\d+) ([0-9.]+)", run.stderr)
    peak = f"{int(match.group(1)) / 1024:.0f} MB, {float(match.group(2)):.1f} s" if match else "?"
    if run.returncode != 0:
        last = run.stderr.decode(errors="replace").strip().splitlines()
        reason = next((line for line in last if "tavi-solve" in line or "rror" in line), f"exit {run.returncode}")
        return f"fails ({reason.strip()[:60]}), {peak}"
    return peak


def discarded_output_run(program, arguments):
    """Peak resident memory (GNU time), wall time and exit status of a run whose standard output
    goes to /dev/null (a fast enumeration writes gigabytes), in an address space of MEMORY_LIMIT."""
    try:
        run = subprocess.run(["/usr/bin/time", "-f", "TIME %M %e", program] + arguments, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, preexec_fn=limit_memory, timeout=CHAIN_TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"over {CHAIN_TIMEOUT:.0f} s"
    match = re.search(rb"TIME (\d+) ([0-9.]+)", run.stderr)
    if not match:
        return "?"
    text = f"{int(match.group(1)) / 1024:.1f} MB, {float(match.group(2)):.2f} s, exit {run.returncode}"
    failure = next((line for line in run.stderr.decode(errors="replace").splitlines()
                    if "internal error" in line or "terminate" in line), None)
    return f"{text} ({failure.strip()[:60]})" if failure else text


def scarce_address_space(program, arguments, megabytes, runs):
    """Runs on many threads in an address space too small for all their stacks: how many end as
    the run on one thread does (same output, exit 0), and how the others ended."""
    def limit():
        size = megabytes << 20
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    one = subprocess.run([program, "--threads", "1"] + arguments, capture_output=True)
    same, others = 0, {}
    for _ in range(runs):
        run = subprocess.run([program, "--threads", "80"] + arguments, capture_output=True, preexec_fn=limit)
        if run.returncode == 0 and run.stdout == one.stdout:
            same += 1
        else:
            ending = f"exit {run.returncode}" if run.returncode >= 0 else signal.Signals(-run.returncode).name
            others[ending] = others.get(ending, 0) + 1
    rest = ", ".join(f"{count} {ending}" for ending, count in sorted(others.items()))
    return f"{same} of {runs} as on one thread" + (f"; {rest}" if rest else "")


def chain_run(program, algorithm, path):
    try:
        run = subprocess.run([program, "--propagation", algorithm, "--stats", path], capture_output=True,
                             timeout=CHAIN_TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"over {CHAIN_TIMEOUT:.0f} s"
    seconds = re.search(rb"search-seconds: ([0-9.]+)", run.stderr)
    checks = re.search(rb"checks: (\d+)", run.stderr)
    removals = re.search(rb"removals: (\d+)", run.stderr)
    if not (seconds and checks and removals):
        return "?"
    return (f"{float(seconds.group(1)):.3f} s, {int(checks.group(1)):,} checks, "
            f"{int(removals.group(1)):,} removals")


def wall_run(program, arguments):
    start = time.monotonic()
    try:
        run = subprocess.run([program, *arguments], capture_output=True, timeout=CHAIN_TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"over {CHAIN_TIMEOUT:.0f} s"
    seconds = time.monotonic() - start
    if run.returncode != 0:
        return f"fails (exit {run.returncode})"
    return f"{seconds:.2f} s"


def per_solution_run(program, arguments, solutions):
    """Wall time per solution printed, standard output thrown away; the search's share beside."""
    start = time.monotonic()
    try:
        run = subprocess.run([program, "--stats", *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             timeout=CHAIN_TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"over {CHAIN_TIMEOUT:.0f} s"
    seconds = time.monotonic() - start
    if run.returncode != 0:
        return f"fails (exit {run.returncode})"
    search = re.search(rb"search-seconds: ([0-9.]+)", run.stderr)
    share = f", search {float(search.group(1)):.2f} s" if search else ""
    return f"{seconds / solutions * 1e6:,.1f} µs per solution ({seconds:.2f} s{share})"


# ---- Table ----

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--baseline")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--only", metavar="PREFIX", default="", help="only the rows whose label starts so (e.g. '6.')")
    options = parser.parse_args()
    programs = ([("baseline", options.baseline)] if options.baseline else []) + [("tavi-solve", options.program)]

    with tempfile.TemporaryDirectory(prefix="tavi-reliability-") as folder:
        def written(name, text):
            path = pathlib.Path(folder, name)
            path.write_text(text)
            return str(path)

        binary = written("binary16.tavi", binary_variables(16))
        declarations = written("declarations100000.tavi", many_declarations(100000))
        queens13 = written("queens13.tavi", queens(13))
        rows = []
        for note, number in (("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT)):
            rows.append((f"1. {note} while 65,536 solutions wait in a full pipe",
                         lambda p, n=number: blocked_stop(p, ["--solutions", "all", binary], n)))
            rows.append((f"1. {note} while the reduction of 100,000 declarations waits in a full pipe",
                         lambda p, n=number: blocked_stop(p, ["--reduce", declarations], n)))
        rows.append(("2. two SIGTERMs 20 ms apart, output blocked (20 runs)",
                     lambda p: double_signal(p, ["--solutions", "all", binary], 20)))
        rows.append(("2. `timeout 0.3` on 13 queens, all solutions by backtracking (20 runs)",
                     lambda p: under_timeout(p, ["--method", "backtracking", "--solutions", "all", queens13], 20)))
        sizes = (1000000, 2000000) if options.quick else (1000000, 2000000, 4000000)
        for count in sizes:
            path = written(f"constraints{count}.tavi", small_constraints(count))
            rows.append((f"4. solve {count:,} constraints x!=K+y*0 ({os.path.getsize(path) / 1e6:.0f} MB), 4 GB limit",
                         lambda p, f=path: memory_run(p, [f])))
            rows.append((f"4. reduce {count:,} constraints x!=K+y*0, 4 GB limit",
                         lambda p, f=path: memory_run(p, ["--reduce", f])))
        values = (1000, 2000) if options.quick else (1000, 2000, 10000)
        for n in values:
            path = written(f"chain{n}.tavi", odd_chain(50, n))
            for algorithm in ("fc", "pla", "fla"):
                rows.append((f"5. chain v0<...<v49, {n:,} odd values each, {algorithm}, first solution",
                             lambda p, a=algorithm, f=path: chain_run(p, a, f)))

        linked = written("linked100000.tavi", linked_declarations(100000))
        for algorithm in ("partial-look-ahead", "full-look-ahead"):
            rows.append((f"6. 100,000 declarations, two constraints, {algorithm}, first solution",
                         lambda p, a=algorithm: wall_run(p, ["--propagation", a, linked])))
        full = written("full.tavi", "Variables:\nx::[-2147483648..2147483647]\nConstraints:\nx>0\n")
        rows.append(("6. reduce x>0 over the full range of x", lambda p: wall_run(p, ["--reduce", full])))
        counts = (100000,) if options.quick else (100000, 1000000)
        for n in counts:
            path = written(f"intervals{n}.tavi", unary_over_intervals(n))
            for algorithm in ("forward-checking", "full-look-ahead"):
                rows.append((f"6. one variable of {n:,} intervals, x/4*4+1=x, {algorithm}, first solution",
                             lambda p, a=algorithm, f=path: wall_run(p, ["--propagation", a, f])))

        for count in (2500, 5000, 10000):
            path = written(f"repeated{count}.tavi", repeated_name(count))
            rows.append((f"7. x::[1..2] declared {count:,} times, x>1, forward-checking, first solution",
                         lambda p, f=path: memory_run(p, [f])))
        distinct = written("distinct10000.tavi", distinct_names(10000))
        rows.append(("7. 10,000 distinct names over [1..2], x0>1, forward-checking, first solution",
                     lambda p: memory_run(p, [distinct])))
        widths = (10, 100, 1000, 10000) if options.quick else (10, 100, 1000, 10000, 100000)
        for n in widths:
            # About two million values printed at every width.
            free = max(1, min(17, round(math.log2(2e6 / n))))
            path = written(f"wide{n}.tavi", wide_solutions(n, free))
            for form in ("text", "--json"):
                arguments = ["--solutions", "all"] + (["--json"] if form == "--json" else []) + [path]
                rows.append((f"8. {2 ** free:,} solutions of {n:,} variables, {form}",
                             lambda p, a=arguments, c=2 ** free: per_solution_run(p, a, c)))
        # Solutions found far faster than they are printed: threads ahead keep them only within
        # a budget, and the time limit holds while kept ones are passed on.
        free20 = written("free20.tavi", free_variables(20, 3))
        cores = len(os.sched_getaffinity(0))
        for threads in ("1", "2", "8", None):
            shown = f"{threads} thread{'s' if threads != '1' else ''}" if threads else f"the default ({cores} cores)"
            rows.append((f"9. 20 variables over [0..2], all solutions, 10 s limit, {shown}: peak memory",
                         lambda p, t=threads: discarded_output_run(
                             p, ["-a", "--time-limit", "10"] + (["--threads", t] if t else []) + [free20])))
        pair = written("pair46341.tavi", "Variables:\na::[0..46340] b::[0..46340]\nConstraints:\na>=0\n")
        rows.append(("9. a, b over [0..46340], all solutions, --json --threads 3 --time-limit 3: wall time",
                     lambda p: discarded_output_run(p, ["-a", "--json", "--threads", "3", "--time-limit", "3", pair])))

        queens12 = written("queens12.tavi", queens(12))
        for megabytes in (300, 450, 550):
            rows.append((f"10. 12 queens, all solutions, --threads 80 in {megabytes} MB of address space (10 runs)",
                         lambda p, m=megabytes: scarce_address_space(p, ["-a", queens12], m, 10)))

        print("| case | " + " | ".join(name for name, _ in programs) + " |")
        print("|---|" + "---|" * len(programs))
        for label, measure in rows:
            if not label.startswith(options.only):
                continue
            cells = [measure(program) for _, program in programs]
            print(f"| {label} | " + " | ".join(cells) + " |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
