#!/usr/bin/env python3
"""Measures the floor of a 30 Hz tick on this machine: bench/tick-floor.c, a bare program waking
every 33 ms through a timerfd and poll(), its CPU (the scheduler's run time, in percent of one
core) and wake-ups (voluntary context switches) a second, as the program's figures are measured."""

import argparse
import os
import subprocess
import time

from family import cpu_seconds, voluntary_switches


def measure(executable, seconds):
    process = subprocess.Popen([executable])
    try:
        time.sleep(1.0)
        cpu, switches, began = cpu_seconds(process.pid), voluntary_switches(process.pid), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - began
        return (100.0 * (cpu_seconds(process.pid) - cpu) / elapsed,
                (voluntary_switches(process.pid) - switches) / elapsed)
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable", help="the built bench/tick-floor program")
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("ORVELA_BENCH_SECONDS", "30")))
    args = parser.parse_args()
    cpu, wakeups = measure(args.executable, args.seconds)
    print(f"\nFloor, a bare 30 Hz loop (timerfd and poll), over {args.seconds:g} s: "
          f"{cpu:.3f} % of a core, {wakeups:.1f} wake-ups a second, "
          f"{10000.0 * cpu / max(wakeups, 1e-9):.0f} µs each")


if __name__ == "__main__":
    main()
