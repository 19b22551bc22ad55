"""A polite close from outside quits at any moment: taskkill without /F (as installers and updaters
close a program) posts WM_CLOSE to every top-level window of the
process, JUCE's hidden message window among them. Posted just as the window begins to shrink
into its ghost, the request must still make the program quit within seconds, save its places
and give back its claims. A small Windows program posts the requests the moment a file appears,
so they come during the shrink."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Program, TemporaryHome, check, occupancy, wait_until  # noqa: E402
from xinput import move_pointer  # noqa: E402

FULL = (100, 100, 500, 520)


def scenario(executable, closer):
    with TemporaryHome() as home, tempfile.TemporaryDirectory() as folder:
        trigger, ready = os.path.join(folder, "close-now"), os.path.join(folder, "ready")
        program = Program(executable, home)
        requester = None
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL, timeout=20)
            wait_until(lambda: len(occupancy(home, "visible-occupancy-v2.json")) == 1, "the window claims nothing")
            settings_before = os.path.getmtime(home.settings_file())

            requester = subprocess.Popen(["wine", closer, "ORVELA Timer 1.0.0", "Z:" + trigger, "Z:" + ready],
                                         env=home.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(ready) or requester.poll() is not None, "the close request is not ready",
                       timeout=60)
            check(requester.poll() in (None, 0), f"the close request found no window ({requester.poll()})")

            move_pointer(FULL[0] + 250, FULL[1] + 260)
            time.sleep(0.4)
            move_pointer(1850, 1050)
            wait_until(lambda: program.geometry()[2] < FULL[2], "the window did not begin to shrink", timeout=10)
            open(trigger, "w").close()

            program.wait_for_exit(timeout=20)
        finally:
            program.kill()
            if requester is not None:
                requester.wait(timeout=60)

        check(os.path.getmtime(home.settings_file()) > settings_before, "the places were not saved at the close")
        for name in ("occupancy.json", "visible-occupancy-v2.json"):
            check(occupancy(home, name) == [], f"{name}: entries left after the close")


if __name__ == "__main__":
    run(lambda executable: scenario(executable, sys.argv[2]), sys.argv[1])
