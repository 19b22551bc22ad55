#!/usr/bin/env python3
"""Scale benchmark: many ORVELA Timer processes on one display, sharing one state folder.

For each count of processes (16 and 32 by default) and each executable given, on a private
3840 x 2160 Xvfb with a fresh temporary HOME: start the processes, send them all into their
ghosts with a Global Ghost command, let the ghosts find their places, then measure with the
pointer away from every ghost
- the total CPU of all processes (scheduler run time, percent of one core) and their wake-ups;
- each process's lock waits, from asking for an occupancy or command lock to holding it,
  recorded by bench/flock-probe.so loaded with LD_PRELOAD (the program itself records nothing);
then hover one ghost after another back to full size and measure the time from the end of the
130 ms hover delay (counted from the pointer's arrival on the ghost) to the window's first
full-size rectangle, as the X server reports it; each window leaves again before the next try.
With several executables the counts run one after the other for each of them, in turns, so the
columns of the table are measured side by side.
"""

import argparse
import os
import statistics
import time

from family import (GHOST_SIZE, FULL_SIZE, SCREEN, Failure, PrivateDisplay, SharedHome, WindowEvents, check, contains,
                    cpu_seconds, move_pointer, percentile, start_family, voluntary_switches, wait_until)

HOVER_DELAY_MS = 130.0
POINTER_AWAY = (3835, 2155)


def wait_for_ghosts(programs, timeout=30):
    wait_until(lambda: all(p.geometry()[2:] == GHOST_SIZE for p in programs),
               "not every window became a ghost", timeout)


def idle_figures(home, programs, seconds):
    """Total CPU in percent of a core, wake-ups a second, and the lock waits of each process."""
    pids = [p.process.pid for p in programs]
    first_wait = {pid: home.lock_wait_count(pid) for pid in pids}
    start = time.monotonic()
    cpu0 = sum(cpu_seconds(pid) for pid in pids)
    switches0 = sum(voluntary_switches(pid) for pid in pids)
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    cpu = 100.0 * (sum(cpu_seconds(pid) for pid in pids) - cpu0) / elapsed
    wakeups = (sum(voluntary_switches(pid) for pid in pids) - switches0) / elapsed
    waits = {pid: home.lock_waits_ms(pid, first_wait[pid]) for pid in pids}
    return cpu, wakeups, waits, elapsed


def hover_back(program, events):
    """Milliseconds from the end of the hover delay to the window at full size, or None."""
    x, y, width, height = program.geometry()
    window = int(program.window)
    move_pointer(x + width // 2, y + height // 2)
    arrived = time.monotonic()
    deadline = arrived + 3.0
    while time.monotonic() < deadline:
        full = [t for t, r in events.rectangles_since(window, arrived) if r[2:] == FULL_SIZE]
        if full:
            return 1000.0 * (full[0] - arrived) - HOVER_DELAY_MS
        time.sleep(0.01)
    return None


def leave(program):
    move_pointer(*POINTER_AWAY)
    wait_until(lambda: program.geometry()[2:] == GHOST_SIZE, "the window did not become a ghost again", 5)
    time.sleep(1.0)  # a slide to a free place and the next overlap checks


def scale_run(executable, probe, count, seconds, tries):
    with PrivateDisplay(size="%dx%d" % SCREEN), WindowEvents() as events, SharedHome(probe) as home:
        move_pointer(*POINTER_AWAY)
        programs = []
        try:
            programs = start_family(executable, home, count)
            home.issue_global_ghost()
            wait_for_ghosts(programs)
            time.sleep(3.0)  # slides to free places and the first overlap checks
            check(not any(contains(p.geometry(), POINTER_AWAY) for p in programs), "a ghost lies under the pointer")

            cpu, wakeups, waits, elapsed = idle_figures(home, programs, seconds)
            returns = []
            for index in range(tries):
                program = programs[index % count]
                returned = hover_back(program, events)
                if returned is not None:
                    returns.append(returned)
                leave(program)
            check(all(p.process.poll() is None for p in programs), "a process ended during the benchmark")
        finally:
            for p in programs:
                p.kill()

    per_process_p99 = [percentile(w, 0.99) for w in waits.values() if w]
    all_waits = [x for w in waits.values() for x in w]
    return {
        "cpu": cpu,
        "wakeups": wakeups,
        "holds": len(all_waits) / elapsed,
        "worst_p99": max(per_process_p99) if per_process_p99 else None,
        "median_p99": statistics.median(per_process_p99) if per_process_p99 else None,
        "max_wait": max(all_waits) if all_waits else None,
        "return_median": statistics.median(returns) if returns else None,
        "return_p99": percentile(returns, 0.99),
        "returned": f"{len(returns)}/{tries}",
    }


ROWS = [
    # key, label, format
    ("cpu", "total CPU, all ghosted, pointer away (% of a core)", "{:.2f} %"),
    ("wakeups", "total wake-ups a second", "{:.0f}"),
    ("holds", "lock holds a second, all processes", "{:.0f}"),
    ("median_p99", "lock wait p99, median process (ms)", "{:.3f}"),
    ("worst_p99", "lock wait p99, worst process (ms)", "{:.3f}"),
    ("max_wait", "longest lock wait (ms)", "{:.2f}"),
    ("return_median", "end of hover delay to full size, median (ms)", "{:.0f}"),
    ("return_p99", "end of hover delay to full size, p99 (ms)", "{:.0f}"),
    ("returned", "hovers that brought the window back", "{}"),
]


def print_table(results, executables, counts):
    columns = [(count, executable) for count in counts for executable in executables]
    names = {e: os.path.relpath(e) for e in executables}
    print("\n| measure | " + " | ".join(f"{count} × {names[e]}" for count, e in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for key, label, fmt in ROWS:
        cells = []
        for column in columns:
            value = results.get(column, {}).get(key)
            cells.append("n/a" if value is None else fmt.format(value))
        print(f"| {label} | " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executables", nargs="+")
    parser.add_argument("--probe", required=True, help="path of flock-probe.so")
    parser.add_argument("--counts", type=int, nargs="+", default=[16, 32])
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("ORVELA_BENCH_SECONDS", "30")))
    parser.add_argument("--tries", type=int, default=10, help="hover returns per count")
    args = parser.parse_args()

    print(f"\nScale: processes sharing one state folder on one display, CPU over {args.seconds:g} s "
          f"(load average at the start {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores)", flush=True)
    results = {}
    for count in args.counts:
        for executable in args.executables:
            print(f"{count} processes of {os.path.relpath(executable)} ...", flush=True)
            try:
                results[(count, executable)] = scale_run(os.path.abspath(executable), args.probe, count,
                                                         args.seconds, args.tries)
            except Failure as failure:
                print(f"  failed: {failure}")
    print_table(results, args.executables, args.counts)


if __name__ == "__main__":
    main()
