"""A polite close from outside quits at any moment: taskkill without /F (as installers, updaters
and the Restart Manager close a program) posts WM_CLOSE to every top-level window of the
process, JUCE's hidden message window among them. Sent just as the window begins to shrink into
its ghost, the program must quit within seconds, save its places and give back its claims."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from orvela import Program, TemporaryHome, check, move_pointer, occupancy, run, wait_until  # noqa: E402

FULL = (100, 100, 500, 520)


def taskkill(home):
    subprocess.run(["wine", "taskkill", "/IM", "orvela-timer.exe"], env=home.environment(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL, timeout=20)
            wait_until(lambda: len(occupancy(home, "visible-occupancy-v2.json")) == 1, "the window claims nothing")
            settings_before = os.path.getmtime(home.settings_file())

            move_pointer(FULL[0] + 250, FULL[1] + 260)
            time.sleep(0.4)
            move_pointer(1850, 1050)
            wait_until(lambda: program.geometry() != FULL, "the window did not begin to shrink", timeout=10)
            taskkill(home)

            program.wait_for_exit(timeout=20)
        finally:
            program.kill()

        check(os.path.getmtime(home.settings_file()) > settings_before, "the places were not saved at the close")
        for name in ("occupancy.json", "visible-occupancy-v2.json"):
            check(occupancy(home, name) == [], f"{name}: entries left after the close")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
