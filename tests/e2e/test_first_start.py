"""First start of the real program: default place, the application icon on the window, settings
written before the window shows, last placement saved when the program quits on SIGINT and on
SIGTERM."""

import signal
import sys

from desktops import run
from orvela import Program, TemporaryHome, bounds_of, check, wait_until


def wait_for_saved_visible(home, bounds):
    wait_until(lambda: bounds_of(home.read_json(home.settings_file())["visible"]["bounds"]) == bounds,
               f"the move to {bounds} was not saved")


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            saved = home.read_json(home.settings_file())
            check(saved["visible"]["valid"], "the first save has no valid visible placement")
            check(bounds_of(saved["visible"]["bounds"]) == (100, 100, 500, 520),
                  f"saved at start: {saved['visible']['bounds']}")

            icon = program.window_property("_NET_WM_ICON")[:300]
            check("256 x 256" in icon or "256, 256" in icon,
                  "the window carries no 256-pixel icon for the taskbar")

            program.move_to(300, 200)
            wait_for_saved_visible(home, (300, 200, 500, 520))  # the program has seen the move
            check(program.stop(signal.SIGINT) == 0, "non-zero exit after SIGINT")
        finally:
            program.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (300, 200, 500, 520),
              f"saved after SIGINT: {saved['visible']['bounds']}")

        # The next start opens where the last one ended; SIGTERM (logout) saves as well.
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((300, 200, 500, 520))
            program.move_to(420, 260)
            wait_for_saved_visible(home, (420, 260, 500, 520))
            check(program.stop(signal.SIGTERM) == 0, "non-zero exit after SIGTERM")
        finally:
            program.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (420, 260, 500, 520),
              f"saved after SIGTERM: {saved['visible']['bounds']}")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
