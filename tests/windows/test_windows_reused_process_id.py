"""The reused-process-id scenario of the Linux program (e2e/test_reused_process_id.py) under Wine:
the dead claim names the Windows process id of a process started after it (the occupancy test
helper, which writes its own id into a file and lives). Entries hold Windows process ids, which
are not the ids of Wine's Linux processes. Arguments: the program, then the helper (by default
tests/occupancy/orvela-occupancy-helper.exe in the program's build folder)."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Failure, wait_until  # noqa: E402
from test_reused_process_id import scenario_with  # noqa: E402

executable = sys.argv[1]
helper = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(executable), "tests", "occupancy",
                                                                "orvela-occupancy-helper.exe")


def start_helper(home):
    pid_file = os.path.join(home.path, "helper.pid")
    process = subprocess.Popen(["wine", helper, "live", "Z:" + pid_file.replace("/", "\\")], env=home.environment(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def written():
        if process.poll() is not None:
            raise Failure(f"the helper exited with {process.returncode}")
        return os.path.exists(pid_file) and os.path.getsize(pid_file) > 0

    wait_until(written, "the helper wrote no process id", timeout=30)
    with open(pid_file, encoding="utf-8") as f:
        return process, int(f.read())


def scenario(program):
    scenario_with(program, start_helper)


if __name__ == "__main__":
    run(scenario, executable)
