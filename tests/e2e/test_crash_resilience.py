"""Processes that die or hang leave entries the others clean up: three windows share one home;
one is killed with SIGKILL and one is stopped with SIGSTOP. The killed window's entries leave
the ghost file and the visible file once they are more than 3 s old, at the next write of the
window that lives; the stopped one's ghost-file entry goes the same way, but its visible claim
stays while its process exists. Resumed, it quits cleanly and leaves nothing behind."""

import signal
import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, check, occupancy, wait_until

STALE_AFTER = 3.0


def entries_by_pid(home, name):
    return {entry["pid"]: entry for entry in occupancy(home, name)}


def wait_for_removal(home, name, pid, last_update):
    """Waits until the entry of pid leaves the file and checks it stayed for the 3 s after its
    last update."""
    wait_until(lambda: pid not in entries_by_pid(home, name), f"{name}: the entry of {pid} stays", timeout=8)
    check(time.time() > last_update + STALE_AFTER, f"{name}: the entry of {pid} went before it was 3 s old")


def scenario(executable):
    with TemporaryHome() as home:
        programs = [Program(executable, home) for _ in range(3)]
        try:
            for program in programs:
                program.wait_for_window()
            living, killed, stopped = programs
            pids = [p.process.pid for p in programs]
            wait_until(lambda: sorted(entries_by_pid(home, "visible-occupancy-v2.json")) == sorted(pids)
                       and sorted(entries_by_pid(home, "occupancy.json")) == sorted(pids),
                       "each window should claim its place in both files")

            killed.process.send_signal(signal.SIGKILL)
            killed.process.wait()  # no zombie: the pid must be gone
            stopped.process.send_signal(signal.SIGSTOP)
            # The last updates happened before the signals; the files hold them now.
            time.sleep(0.05)
            ghost_update = {pid: e["updatedAt"] for pid, e in entries_by_pid(home, "occupancy.json").items()}
            claim_update = entries_by_pid(home, "visible-occupancy-v2.json")[killed.process.pid]["updatedAt"]

            wait_for_removal(home, "occupancy.json", killed.process.pid, ghost_update[killed.process.pid])
            wait_for_removal(home, "visible-occupancy-v2.json", killed.process.pid, claim_update)
            wait_for_removal(home, "occupancy.json", stopped.process.pid, ghost_update[stopped.process.pid])

            # A hung window's claim stays however old: its process still exists.
            time.sleep(1.0)
            check(stopped.process.pid in entries_by_pid(home, "visible-occupancy-v2.json"),
                  "the stopped window's visible claim went while its process lives")
            check(living.process.pid in entries_by_pid(home, "occupancy.json"), "the living window's entry went")

            stopped.process.send_signal(signal.SIGCONT)
            check(stopped.stop() == 0, "the resumed window: non-zero exit")
            check(living.stop() == 0, "the living window: non-zero exit")
        finally:
            for program in programs:
                if program.process.poll() is None:
                    program.process.send_signal(signal.SIGCONT)
                program.kill()

        check(occupancy(home, "occupancy.json") == [], "entries left after the quits")
        check(occupancy(home, "visible-occupancy-v2.json") == [], "visible claims left after the quits")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
