"""Closing the window while a countdown runs asks first: Cancel keeps the countdown going,
Quit ends the program, which saves its placement and timer preferences on the way out. Without
a countdown the close button quits at once."""

import sys
import time

from desktops import run, wait_for_focus
from orvela import Program, TemporaryHome, bounds_of, check, occupancy, wait_until
from xinput import click_at, press_keys

CLOSE_BUTTON = (100 + 500 - 46 + 17, 100 + 6 + 15)  # header button of a window at (100, 100, 500, 520)


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            wait_for_focus(program.window)
            press_keys("Return")  # starts the countdown (the content has the keyboard focus)
            time.sleep(0.3)

            click_at(*CLOSE_BUTTON)
            # A compositing window manager on a loaded machine can take seconds to map a new window.
            wait_until(program.confirmation_open, "no confirmation box appeared", timeout=20)
            wait_for_focus(program.confirmation_window())  # the window manager hands it over in its own time
            press_keys("Escape")  # Cancel
            wait_until(lambda: not program.confirmation_open(), "the confirmation box stayed")
            time.sleep(0.3)
            check(program.process.poll() is None, "Cancel quit the program")

            click_at(*CLOSE_BUTTON)
            wait_until(program.confirmation_open, "no confirmation box the second time", timeout=20)
            wait_for_focus(program.confirmation_window())
            press_keys("Return")  # Quit
            check(program.wait_for_exit() == 0, "non-zero exit after Quit")
        finally:
            program.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (100, 100, 500, 520), f"saved: {saved['visible']}")
        check(occupancy(home, "occupancy.json") == [], "entries left after quit")
        prefs = home.read_json(home.state_file("Timer", "local.orvela.timer.json"))
        check(prefs.get("configuredSeconds") == 300, f"timer preferences: {prefs}")

        # Nothing running: the close button quits at once.
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))  # the click must find the button there
            click_at(*CLOSE_BUTTON)
            check(program.wait_for_exit() == 0, "non-zero exit without countdown")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
