"""The end of the Windows session while a countdown runs (Wine's end of session sends
WM_QUERYENDSESSION and WM_ENDSESSION, as Windows does at sign-out and the Restart Manager does
for an installer): the program never asks and never refuses, it ends, and its files are saved and
its entries gone. The user's own close still asks."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run, wait_for_focus  # noqa: E402
from orvela import Failure, Program, TemporaryHome, bounds_of, check, occupancy, wait_until  # noqa: E402
from steps import drag_by_header  # noqa: E402
from xinput import click_at, press_keys  # noqa: E402

FULL = (100, 100, 500, 520)
START_BUTTON = (FULL[0] + 24 + 72, FULL[1] + 302 + 21)
PLACE = (320, 180)


def end_session(home):
    return subprocess.Popen(["wine", "wineboot", "--end-session"], env=home.environment(),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def exits_without_asking(program, timeout=30):
    """Waits for the program's end; fails as soon as a confirmation box shows."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if program.process.poll() is not None:
            return program.process.returncode
        check(not program.confirmation_open(), "the end of the session asked to quit")
        time.sleep(0.1)
    raise Failure("the program did not end with the session")


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        ending = None
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL)
            click_at(*START_BUTTON)

            # The countdown runs: the user's own close asks, and Cancel keeps it running.
            click_at(*program.header_button(0))
            wait_until(program.confirmation_open, "the user's close did not ask", timeout=20)
            wait_for_focus(program.confirmation_window())
            press_keys("Escape")
            wait_until(lambda: not program.confirmation_open(), "the confirmation box stayed")
            check(program.process.poll() is None, "Cancel quit the program")

            drag_by_header(program, *PLACE)
            wait_until(lambda: bounds_of(home.read_json(home.settings_file())["visible"]["bounds"])[:2] == PLACE,
                       "the move was not saved")
            # What the end of the session saves, it writes anew.
            os.remove(home.settings_file())
            if os.path.exists(home.state_file("Timer", "local.orvela.timer.json")):
                os.remove(home.state_file("Timer", "local.orvela.timer.json"))

            ending = end_session(home)
            exits_without_asking(program)
            ending.wait(timeout=60)
        finally:
            program.kill()
            if ending is not None and ending.poll() is None:
                ending.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"])[:2] == PLACE, f"the place was not saved: {saved['visible']}")
        check(os.path.exists(home.state_file("Timer", "local.orvela.timer.json")), "the timer preferences were not saved")
        for name in ("occupancy.json", "visible-occupancy-v2.json"):
            check(occupancy(home, name) == [], f"{name}: entries left after the end of the session")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
