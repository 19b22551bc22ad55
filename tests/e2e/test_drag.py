"""The window is dragged by its header strip and its ghost with Shift held; both new places
are saved in the settings file."""

import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, bounds_of, check, wait_until
from xinput import drag, hold_key, move_pointer, release_key


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            drag((110, 120), (310, 220))  # press at (10, 20) in the window
            program.wait_for_geometry((300, 200, 500, 520))
            wait_until(lambda: bounds_of(home.read_json(home.settings_file())["visible"]["bounds"])
                       == (300, 200, 500, 520), "the dragged place was not saved")

            move_pointer(1700, 1000)
            program.wait_for_geometry((425, 330, 250, 260), timeout=3)

            # With Shift held the ghost does not come back; it moves with the pointer.
            hold_key("shift")
            try:
                drag((550, 460), (850, 560))
            finally:
                release_key("shift")
            move_pointer(1700, 1000)
            program.wait_for_geometry((725, 430, 250, 260))
            wait_until(lambda: bounds_of(home.read_json(home.settings_file())["ghost"]["bounds"])
                       == (725, 430, 250, 260), "the ghost's new place was not saved")
            check(program.stays((725, 430, 250, 260), 0.8), "the moved ghost did not stay")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
