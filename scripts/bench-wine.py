"""Figures for the Windows build under Wine (openbox on a private Xvfb display):

- Global Ghost across six windows: seconds from Ctrl+Shift+G to each window's ghost size, and
  the spread between the first and the last;
- a resting ghost's wake-ups: voluntary context switches a second, summed over the threads of
  the program's process and for its message thread alone, with the pointer away, over
  ORVELA_BENCH_SECONDS (default 10).

    python3 scripts/bench-wine.py build-windows/orvela-timer.exe

Runs in the Wine prefix named by ORVELA_E2E_WINE_PREFIX (default build-windows/wine-prefix-e2e)."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
os.environ.setdefault("ORVELA_E2E_WINE_PREFIX", os.path.join(HERE, "..", "build-windows", "wine-prefix-e2e"))
os.environ.setdefault("ORVELA_E2E_DESKTOP", "openbox")
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from desktops import run, wait_for_focus  # noqa: E402
from family import voluntary_switches  # noqa: E402
from orvela import Program, TemporaryHome, occupancy, wait_until  # noqa: E402
from steps import leave_to_ghost, press_global_ghost  # noqa: E402
from xinput import move_pointer  # noqa: E402

WINDOWS = 6
SECONDS = float(os.environ.get("ORVELA_BENCH_SECONDS", "10"))


def message_thread_switches(pid):
    """The voluntary context switches of the thread that runs the message loop: under Wine the
    process's first thread. Each call Wine hands to its server is one, besides each wake-up."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))


def global_ghost(executable):
    with TemporaryHome() as home:
        programs = []
        try:
            for _ in range(WINDOWS):
                programs.append(Program(executable, home))
                programs[-1].wait_for_window(timeout=60)
            wait_until(lambda: len(occupancy(home, "visible-occupancy-v2.json")) == WINDOWS,
                       "not every window claimed its place", timeout=30)
            move_pointer(1850, 1050)
            time.sleep(1.0)
            wait_for_focus(*[p.window for p in programs])
            pressed = press_global_ghost(home)
            ghosted = {}
            while len(ghosted) < WINDOWS and time.monotonic() - pressed < 30:
                for index, program in enumerate(programs):
                    if index not in ghosted and program.geometry()[2:] == (250, 260):
                        ghosted[index] = time.monotonic() - pressed
                time.sleep(0.02)
            times = sorted(ghosted.values()) or [float("nan")]
            print(f"Global Ghost, {WINDOWS} windows: ghosts after " + ", ".join(f"{t:.2f}" for t in times) +
                  f" s; {len(times)} of {WINDOWS} ghosted; first to last {times[-1] - times[0]:.2f} s")
        finally:
            for program in programs:
                program.kill()


def resting_ghost(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window(timeout=60)
            leave_to_ghost(program)
            time.sleep(2.0)
            pid = program.process.pid
            before, before_main = voluntary_switches(pid), message_thread_switches(pid)
            time.sleep(SECONDS)
            rate = (voluntary_switches(pid) - before) / SECONDS
            main_rate = (message_thread_switches(pid) - before_main) / SECONDS
            print(f"resting ghost: {rate:.1f} voluntary context switches a second (all threads, {SECONDS:.0f} s), "
                  f"{main_rate:.1f} of them the message thread's")
        finally:
            program.kill()


if __name__ == "__main__":
    run(global_ghost, sys.argv[1])
    run(resting_ghost, sys.argv[1])
