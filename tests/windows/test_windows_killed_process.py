"""A killed Windows process's entries are cleaned up under Wine: two windows share one AppData;
one process is killed outright (as Task Manager's End task does). Its entries leave the ghost
file and the visible file once they are more than 3 s old, at the next write of the window that
lives, which then quits and leaves nothing behind. (Entries hold Windows process ids, which are
not the ids of Wine's Linux processes, so entries are told apart by what is left.)"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Program, TemporaryHome, check, occupancy, wait_until  # noqa: E402

STALE_AFTER = 3.0
FILES = ("occupancy.json", "visible-occupancy-v2.json")


def pids(home, name):
    return {entry["pid"] for entry in occupancy(home, name)}


def scenario(executable):
    with TemporaryHome() as home:
        living = Program(executable, home)
        killed = None
        try:
            living.wait_for_window()
            wait_until(lambda: all(len(pids(home, name)) == 1 for name in FILES), "the first window claims nothing")
            own = {name: pids(home, name) for name in FILES}

            killed = Program(executable, home)
            killed.wait_for_window()
            wait_until(lambda: all(len(pids(home, name)) == 2 for name in FILES),
                       "each window should claim its place in both files")
            killed.process.send_signal(signal.SIGKILL)
            killed.process.wait()

            # When the killed window last wrote its entries: they may go once they are 3 s older.
            last_written = {name: max(e["updatedAt"] for e in occupancy(home, name) if e["pid"] not in own[name])
                            for name in FILES}
            for name in FILES:
                wait_until(lambda: pids(home, name) == own[name], f"{name}: the killed window's entry stays", timeout=10)
                check(time.time() > last_written[name] + STALE_AFTER - 0.1, f"{name}: an entry went before it was 3 s old")
            check(living.stop() == 0, "the living window: non-zero exit")
        finally:
            living.kill()
            if killed is not None:
                killed.kill()

        for name in FILES:
            check(occupancy(home, name) == [], f"{name}: entries left after the quit")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
