"""The Windows build's first start under Wine: its files in the user's AppData\\Roaming\\ORVELA,
the default place, the place saved when the window is closed, and saved again when the session
ends (Wine's end of session sends WM_QUERYENDSESSION and WM_ENDSESSION, as Windows does at logout)."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Program, TemporaryHome, bounds_of, check, occupancy, wait_until  # noqa: E402
from steps import drag_by_header  # noqa: E402


def saved_bounds(home):
    return bounds_of(home.read_json(home.settings_file())["visible"]["bounds"])


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            check(home.state_root.endswith(os.path.join("AppData", "Roaming", "ORVELA")), home.state_root)
            check(saved_bounds(home) == (100, 100, 500, 520), "the first start saved no place")
            check(os.path.isdir(home.state_file("Locks")), "the locks are not in the state folder")
            drag_by_header(program, 300, 200)
            wait_until(lambda: saved_bounds(home) == (300, 200, 500, 520), "the move was not saved")
            check(program.stop() == 0, "non-zero exit after the close request")
        finally:
            program.kill()
        check(occupancy(home, "occupancy.json") == [], "entries left after closing")

        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((300, 200, 500, 520))
            drag_by_header(program, 420, 260)
            wait_until(lambda: saved_bounds(home) == (420, 260, 500, 520), "the second move was not saved")
            subprocess.run(["wine", "wineboot", "--end-session"], env=home.environment(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            program.wait_for_exit(timeout=30)
        finally:
            program.kill()
        check(saved_bounds(home) == (420, 260, 500, 520), "the end of the session lost the place")
        check(occupancy(home, "occupancy.json") == [], "entries left after the end of the session")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
