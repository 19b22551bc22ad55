"""The settings face opens around the window's top-right corner and closes back to the timer
face; a pinned window stays when the pointer leaves and is recorded as pinned."""

import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, check, occupancy, wait_until
from xinput import click_at, move_pointer

CLOSE, SETTINGS, PIN = 0, 1, 2


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.move_to(700, 100)

            click_at(*program.header_button(SETTINGS))
            program.wait_for_geometry((560, 100, 640, 580))  # right edge stays at 1200
            click_at(*program.header_button(SETTINGS))
            program.wait_for_geometry((700, 100, 500, 520))

            click_at(*program.header_button(PIN))
            wait_until(lambda: [v["kind"] for v in occupancy(home, "visible-occupancy-v2.json")] == ["pinned"],
                       "the visible claim is not pinned")
            move_pointer(1700, 1000)
            check(program.stays((700, 100, 500, 520), 1.2), "a pinned window left")
            check(home.read_json(home.settings_file())["settings"]["pinned"] is True, "pin not saved")

            click_at(*program.header_button(PIN))
            move_pointer(1700, 1000)
            program.wait_for_size(250, 260, timeout=3)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()

        check(home.read_json(home.settings_file())["settings"]["pinned"] is False, "unpin not saved")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
