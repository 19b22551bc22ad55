#!/usr/bin/env python3
"""Counts the work of the program in each idle form of the benchmark, figures that stay
meaningful on a busy machine where CPU percentages do not: system calls a second by kind
(strace -c -f), or with --instructions the instructions the program executes a second
(valgrind --tool=callgrind, instrumenting only during each measuring window).

The forms and the way into them are those of scripts/bench-program.py (full size with the
pointer away, countdown running, ghost with the pointer away, ghost under a resting pointer,
hover refused); each measuring window counts instead of timing.
"""

import argparse
import glob
import importlib.util
import os
import re
import subprocess
import tempfile
import time

from family import Program, TemporaryHome, WindowEvents
from desktops import PrivateDisplay

_spec = importlib.util.spec_from_file_location(
    "bench_program", os.path.join(os.path.dirname(os.path.abspath(__file__)), "bench-program.py"))
bench_program = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(bench_program)

FORMS = ["full", "countdown", "ghost", "resting", "refused"]


def strace_counts(pid, seconds):
    """System calls a second of all threads, by name."""
    result = subprocess.run(["timeout", "-s", "INT", str(seconds), "strace", "-c", "-f", "-p", str(pid)],
                            capture_output=True, text=True)
    counts = {}
    for line in result.stderr.splitlines():
        fields = line.split()
        if len(fields) >= 5 and re.match(r"^[\d.]+$", fields[0]) and fields[-1] != "total":
            counts[fields[-1]] = int(fields[3]) / seconds
    return counts


def callgrind_instructions(pid, seconds, out_folder):
    """Instructions a second, counted by callgrind between zeroing its counters and a dump;
    instrumentation is on only around the measuring window."""
    subprocess.run(["callgrind_control", "-i", "on", str(pid)], capture_output=True)
    subprocess.run(["callgrind_control", "-z", str(pid)], capture_output=True)
    for dump in glob.glob(f"{out_folder}/cg.{pid}*"):
        os.remove(dump)
    time.sleep(seconds)
    subprocess.run(["callgrind_control", "-d", str(pid)], capture_output=True)
    subprocess.run(["callgrind_control", "-i", "off", str(pid)], capture_output=True)
    total = 0
    for dump in glob.glob(f"{out_folder}/cg.{pid}*"):
        with open(dump, errors="replace") as f:
            total += sum(int(line.split()[1]) for line in f if line.startswith("summary:"))
    return {"instructions": total / seconds}


class CountingRun(bench_program.Run):
    """The benchmark's run, counting system calls or instructions in each measuring window."""

    def __init__(self, executable, seconds, events, home, out_folder=None):
        super().__init__(executable, seconds, events, home)
        self.out_folder = out_folder

    def start(self):
        if self.out_folder is None:
            return super().start()
        program = Program(self.executable, self.home)  # replaced at once by the same under valgrind
        program.kill()
        program.process = subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={self.out_folder}/cg.%p",
             self.executable], env=self.home.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program.wait_for_window(timeout=120)
        return program, time.monotonic()

    def load(self, key, program, size, pointer_inside):
        if not self.as_expected(key, program, size, pointer_inside, "before"):
            return
        pid = program.process.pid
        counts = (callgrind_instructions(pid, self.seconds, self.out_folder) if self.out_folder
                  else strace_counts(pid, self.seconds))
        if self.as_expected(key, program, size, pointer_inside, "after"):
            self.results[key] = counts


def profile(executable, seconds, instructions):
    with PrivateDisplay(), WindowEvents() as events, TemporaryHome() as home, \
            tempfile.TemporaryDirectory() as out_folder:
        run = CountingRun(executable, seconds, events, home, out_folder if instructions else None)
        run.execute()
    for note in run.notes:
        print(f"  {note}")
    return run.results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executables", nargs="+")
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each counting window")
    parser.add_argument("--instructions", action="store_true", help="count instructions with callgrind")
    args = parser.parse_args()

    results = {e: profile(os.path.abspath(e), args.seconds, args.instructions) for e in args.executables}
    names = [os.path.relpath(e) for e in args.executables]
    unit = "instructions a second (callgrind)" if args.instructions else "system calls a second (strace -c -f)"
    print(f"\n{unit}, {args.seconds:g} s per form\n")
    print("| form | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for form in FORMS:
        cells = []
        for e in args.executables:
            counts = results[e].get(form)
            if counts is None:
                cells.append("n/a")
                continue
            top = sorted(counts.items(), key=lambda item: -item[1])[:5]
            detail = "" if args.instructions else " (" + ", ".join(f"{n} {r:.0f}" for n, r in top) + ")"
            cells.append(f"{sum(counts.values()):,.0f}{detail}")
        print(f"| {form} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
