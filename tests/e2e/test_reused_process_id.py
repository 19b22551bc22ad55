"""A claim whose process id now names a process started after it does not keep a ghost from
coming back. A full-size window that crashed, was killed or lost its power left its visible claim;
its process id went to another process since (Windows hands ids on within minutes, and after a
restart any id may be taken). Resting the pointer on a ghost still brings it back, and the dead
claim leaves the visible file. (A hung window, whose own process still exists, keeps its claim:
test_crash_resilience.)"""

import json
import os
import subprocess
import sys
import time
import uuid

from desktops import run
from orvela import Program, TemporaryHome, check, occupancy, wait_until
from steps import hover_back, leave_to_ghost

VISIBLE = "visible-occupancy-v2.json"


def write_claim(home, pid, updated_at, place=(1300, 60, 500, 520)):
    """Adds a visible claim of an unknown window to the visible file, replacing it in one step as
    the program does."""
    x, y, width, height = place
    claim = {"owner": f"local.orvela.timer-{uuid.uuid4()}", "x": x, "y": y, "width": width, "height": height,
             "updatedAt": updated_at, "order": updated_at, "pid": pid, "kind": "visible"}
    path = home.state_file("GhostLayout", VISIBLE)
    temporary = f"{path}.tmp-{uuid.uuid4()}"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(occupancy(home, VISIBLE) + [claim], f)
    os.replace(temporary, path)
    return claim["owner"]


def scenario_with(executable, start_process_later):
    """start_process_later(home) starts a process and returns it with the process id claims name."""
    with TemporaryHome() as home:
        program = Program(executable, home)
        later = None
        try:
            program.wait_for_window()
            full = program.geometry()
            ghost = leave_to_ghost(program)
            check(occupancy(home, VISIBLE) == [], "a ghost keeps a visible claim")

            # The claim was last written 10 s ago, by a process that has gone; the process that has
            # its id now starts only afterwards.
            claimed_at = time.time() - 10.0
            later, pid = start_process_later(home)
            dead_owner = write_claim(home, pid, claimed_at)

            hover_back(program, ghost, full)
            owners = [claim["owner"] for claim in occupancy(home, VISIBLE)]
            check(dead_owner not in owners, f"the dead claim stays: {owners}")
            check(later.poll() is None, "the process with the reused id has ended meanwhile")

            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()
            if later is not None and later.poll() is None:
                later.kill()
                later.wait()

        check(occupancy(home, VISIBLE) == [], "visible claims left after the quit")


def start_sleep(home):
    process = subprocess.Popen(["sleep", "60"])
    return process, process.pid


def scenario(executable):
    scenario_with(executable, start_sleep)


if __name__ == "__main__":
    run(scenario, sys.argv[1])
