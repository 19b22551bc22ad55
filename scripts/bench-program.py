#!/usr/bin/env python3
"""Benchmarks the real ORVELA Timer program and prints a table of medians over several runs.

Each run starts the program on a private Xvfb with its own temporary HOME and measures, in order:
the time from exec to the window being mapped; resident and proportional memory 10 s after the
start; CPU use and wake-ups over a measuring window in each idle situation (full size with the
pointer away, with a countdown running, ghosted with the pointer away, ghosted with the pointer
resting on it); and the distinct window rectangles the X server saw during one shrink into the
ghost. Given several executables (a build before and after a change), their runs take turns
and the table shows them side by side. The micro-benchmark programs of the build, when given,
run afterwards and report the medians of their repetitions.

CPU time comes from the scheduler's per-thread run time (/proc/<pid>/task/*/schedstat, in
nanoseconds; utime + stime from /proc/<pid>/stat where that is missing), wake-ups from the
voluntary context switches of all threads, memory from VmRSS and the Pss of smaps_rollup.
Window geometry comes from the ConfigureNotify and MapNotify events of the root window, read
through libX11 on a connection of our own.
"""

import argparse
import glob
import json
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktops import PrivateDisplay  # noqa: E402
from orvela import Failure, Program, TemporaryHome  # noqa: E402
from xinput import move_pointer, press_keys, xdotool  # noqa: E402
from family import WindowEvents, cpu_seconds, voluntary_switches  # noqa: E402

FULL_SIZE = (500, 520)
GHOST_SIZE = (250, 260)
FULL_BOUNDS = (100, 100, 500, 520)
POINTER_AWAY = (1500, 900)
POINTER_INSIDE = (300, 300)
WINDOW_CENTRE = (350, 360)  # also inside the ghost, which shrinks about this centre


# ---------------------------------------------------------------------------------------------
# Process figures


def memory_mib(pid):
    rss = pss = None
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1]) / 1024
    except OSError:
        pass
    return rss, pss


def measure_load(pid, seconds):
    """CPU use in percent of one core and voluntary context switches per second."""
    start, cpu0, switches0 = time.monotonic(), cpu_seconds(pid), voluntary_switches(pid)
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return (100.0 * (cpu_seconds(pid) - cpu0) / elapsed,
            (voluntary_switches(pid) - switches0) / elapsed)


def pointer_is_inside(rectangle):
    values = dict(item.split(":", 1) for item in xdotool("getmouselocation").split() if ":" in item)
    x, y = int(values["x"]), int(values["y"])
    left, top, width, height = rectangle
    return left <= x < left + width and top <= y < top + height


# ---------------------------------------------------------------------------------------------
# One run


class Run:
    def __init__(self, executable, seconds, events, home):
        self.executable = executable
        self.seconds = seconds
        self.events = events
        self.home = home
        self.results = {}
        self.notes = []

    def size_is(self, program, size):
        return program.geometry()[2:] == size

    def wait_for_size(self, program, size, timeout=4):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.size_is(program, size):
                return True
            time.sleep(0.05)
        return False

    def as_expected(self, key, program, size, pointer_inside, when):
        geometry = program.geometry()
        if geometry[2:] != size:
            self.notes.append(f"{key}: window {geometry} is not {size} {when} measuring")
            return False
        if pointer_is_inside(geometry) != pointer_inside:
            self.notes.append(f"{key}: the pointer is {'not ' if pointer_inside else ''}on the window {when} measuring")
            return False
        return True

    def load(self, key, program, size, pointer_inside):
        """Measures CPU and wake-ups, keeping the figure only when the window kept its form and
        the pointer stayed where it was put."""
        if not self.as_expected(key, program, size, pointer_inside, "before"):
            return
        cpu, wakeups = measure_load(program.process.pid, self.seconds)
        if not self.as_expected(key, program, size, pointer_inside, "after"):
            return
        self.results[key + ".cpu"] = cpu
        self.results[key + ".wakeups"] = wakeups

    def start(self):
        started = time.monotonic()
        program = Program(self.executable, self.home)
        window = program.wait_for_window()
        mapped = self.events.map_time(int(window))
        if mapped is not None:
            self.results["map"] = 1000.0 * (mapped - started)
        return program, started

    def shrink(self, program):
        """Rectangles the X server applied from the pointer's leave until the ghost stands."""
        move_pointer(*POINTER_INSIDE)
        time.sleep(0.5)
        left = time.monotonic()
        move_pointer(*POINTER_AWAY)
        if not self.wait_for_size(program, GHOST_SIZE):
            self.notes.append("shrink: the window did not become a ghost")
            return
        time.sleep(0.3)
        frames = [(t, r) for t, r in self.events.rectangles_since(int(program.window), left) if r != FULL_BOUNDS]
        self.results["frames"] = len({r for _, r in frames})
        if len(frames) > 1:
            self.results["shrink"] = 1000.0 * (frames[-1][0] - frames[0][0])

    def grow_back(self, program):
        move_pointer(WINDOW_CENTRE[0] - 10, WINDOW_CENTRE[1] - 10)
        time.sleep(0.1)
        move_pointer(*WINDOW_CENTRE)
        return self.wait_for_size(program, FULL_SIZE)

    def full_size(self, program, started):
        """Full size with the pointer never inside, so that the window stays; memory at 10 s."""
        time.sleep(max(0.0, started + 2.0 - time.monotonic()))
        sampler = threading.Timer(max(0.0, started + 10.0 - time.monotonic()),
                                  lambda: self.results.update(zip(("rss", "pss"), memory_mib(program.process.pid))))
        sampler.start()
        self.load("full", program, FULL_SIZE, pointer_inside=False)
        sampler.join()

    def countdown(self, program):
        press_keys("Return")  # the content has the keyboard focus
        time.sleep(1.0)
        self.load("countdown", program, FULL_SIZE, pointer_inside=False)
        press_keys("Escape")
        time.sleep(0.5)

    def ghost_under_resting_pointer(self, program):
        """Global Ghost with the pointer resting inside: the ghost comes into being under it."""
        if not self.grow_back(program):
            self.notes.append("resting: the window did not come back from its ghost")
            return
        time.sleep(0.5)
        press_keys("ctrl+shift+g")
        self.wait_for_size(program, GHOST_SIZE)
        time.sleep(1.0)
        self.load("resting", program, GHOST_SIZE, pointer_inside=True)

    def hover_refused(self, program):
        """The pointer moves onto the ghost while another window of the family stands at full
        size: the hover is refused, and every ghost tick asks again. Returns the second program."""
        move_pointer(*POINTER_AWAY)  # never inside the second window, so that it stays
        second = Program(self.executable, self.home)
        second.wait_for_window()
        second.move_to(1300, 100)
        time.sleep(1.0)
        # The ghost may have given way to the second window's first place.
        x, y, width, height = program.geometry()
        move_pointer(x + width // 2 - 10, y + height // 2 - 10)
        time.sleep(0.1)
        move_pointer(x + width // 2, y + height // 2)
        time.sleep(1.0)
        self.load("refused", program, GHOST_SIZE, pointer_inside=True)
        return second

    def execute(self):
        move_pointer(*POINTER_AWAY)
        program, started = self.start()
        second = None
        try:
            self.full_size(program, started)
            self.countdown(program)
            self.shrink(program)
            time.sleep(2.0)
            self.load("ghost", program, GHOST_SIZE, pointer_inside=False)
            self.ghost_under_resting_pointer(program)
            second = self.hover_refused(program)
        finally:
            for p in (second, program):
                if p is not None:
                    p.kill()


# ---------------------------------------------------------------------------------------------
# Micro-benchmarks


def micro_benchmarks(folder, repetitions):
    """Median real time of every micro-benchmark, as (program, name, time, unit)."""
    rows = []
    for program in sorted(glob.glob(os.path.join(folder, "orvela-bench-*"))):
        result = subprocess.run([program, "--benchmark_min_time=0.2", f"--benchmark_repetitions={repetitions}",
                                 "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                                capture_output=True, text=True)
        if result.returncode != 0:
            rows.append((os.path.basename(program), "failed", None, ""))
            continue
        for entry in json.loads(result.stdout)["benchmarks"]:
            if entry.get("aggregate_name") == "median":
                rows.append((os.path.basename(program), entry["run_name"], entry["real_time"], entry["time_unit"]))
    return rows


# ---------------------------------------------------------------------------------------------
# Table

MEASURES = [
    # key, label, unit, format, goal (upper or lower bound), goal text
    ("map", "exec to window mapped", "ms", "{:.0f}", ("max", 300), "≤ 300 ms"),
    ("rss", "resident memory after 10 s (VmRSS)", "MiB", "{:.1f}", ("max", 30), "< 30 MB"),
    ("pss", "proportional memory after 10 s (Pss)", "MiB", "{:.1f}", None, ""),
    ("full.cpu", "CPU, full size, pointer away", "% core", "{:.3f}", ("max", 0.2), "≤ 0.2 %"),
    ("ghost.cpu", "CPU, ghost, pointer away", "% core", "{:.3f}", ("max", 0.1), "≤ 0.1 %"),
    ("resting.cpu", "CPU, ghost, pointer resting on it (ghost came under it)", "% core", "{:.3f}",
     ("max", 2.0), "≤ 2 %"),
    ("refused.cpu", "CPU, ghost, pointer resting on it (hover refused)", "% core", "{:.3f}",
     ("max", 2.0), "≤ 2 %"),
    ("countdown.cpu", "CPU, full size, countdown running", "% core", "{:.3f}", None, ""),
    ("full.wakeups", "wake-ups, full size, pointer away", "/s", "{:.1f}", ("max", 5), "≤ 5 /s"),
    ("ghost.wakeups", "wake-ups, ghost, pointer away", "/s", "{:.1f}", ("max", 5), "≤ 5 /s"),
    ("resting.wakeups", "wake-ups, ghost, pointer resting (came under it)", "/s", "{:.1f}", None, ""),
    ("refused.wakeups", "wake-ups, ghost, pointer resting (hover refused)", "/s", "{:.1f}", None, ""),
    ("countdown.wakeups", "wake-ups, full size, countdown running", "/s", "{:.1f}", ("max", 6), "≤ 6 /s (KTimer's)"),
    ("frames", "distinct rectangles in one 260 ms shrink", "", "{:.0f}", ("min", 12), "≥ 12"),
    ("shrink", "first to last shrink rectangle", "ms", "{:.0f}", None, ""),
]


def goal_met(goal, value):
    kind, bound = goal
    return value <= bound if kind == "max" else value >= bound


def print_table(runs_by_executable, seconds):
    """One column of medians (with their range) per executable; whether the goal is met is
    judged for the last one."""
    names = [os.path.relpath(e) for e in runs_by_executable]
    counts = ", ".join(str(len(runs)) for runs in runs_by_executable.values())
    print(f"\nORVELA Timer under Xvfb: medians of {counts} runs, CPU over {seconds:g} s each\n")
    print("| measure | goal | " + " | ".join(names) + " | met |")
    print("|---|---|" + "---|" * len(names) + "---|")
    all_met = True
    for key, label, unit, fmt, goal, goal_text in MEASURES:
        cells, median = [], None
        for runs in runs_by_executable.values():
            values = [r[key] for r in runs if key in r]
            if not values:
                cells.append("n/a")
                median = None
                continue
            median = statistics.median(values)
            unit_text = f" {unit}" if unit else ""
            spread = f" ({fmt.format(min(values))} – {fmt.format(max(values))})" if len(values) > 1 else ""
            cells.append(f"{fmt.format(median)}{unit_text}{spread}")
        met = ""
        if goal and median is not None:
            met = "yes" if goal_met(goal, median) else "no"
            all_met = all_met and met == "yes"
        print(f"| {label} | {goal_text} | " + " | ".join(cells) + f" | {met} |")
    return all_met


def print_micro(rows):
    print("\nMicro-benchmarks: median real time of the repetitions\n")
    print("| program | benchmark | median |")
    print("|---|---|---|")
    for program, name, value, unit in rows:
        figure = "failed" if value is None else f"{value:.3f} {unit}"
        print(f"| {program.replace('orvela-bench-', '')} | {name} | {figure} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executables", nargs="+",
                        help="programs to measure; with several, their runs take turns (one table column each)")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("ORVELA_BENCH_RUNS", "3")))
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("ORVELA_BENCH_SECONDS", "30")),
                        help="length of each CPU measuring window")
    parser.add_argument("--micro", help="folder holding the orvela-bench-* programs")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions of each micro-benchmark")
    args = parser.parse_args()

    loadavg = os.getloadavg()[0]
    runs = {os.path.abspath(e): [] for e in args.executables}
    for index in range(args.runs):
        for executable, results in runs.items():
            print(f"run {index + 1} of {args.runs}, {os.path.relpath(executable)} ...", flush=True)
            try:
                with PrivateDisplay(), WindowEvents() as events, TemporaryHome() as home:
                    run = Run(executable, args.seconds, events, home)
                    run.execute()
            except Failure as failure:
                print(f"  run failed: {failure}")
                continue
            for note in run.notes:
                print(f"  {note}")
            results.append(run.results)

    print_table(runs, args.seconds)
    print(f"\nLoad average at the start: {loadavg:.2f} on {os.cpu_count()} cores.")
    if args.micro:
        print_micro(micro_benchmarks(args.micro, args.repetitions))


if __name__ == "__main__":
    main()
