"""A countdown started with the keyboard runs to its end (after which closing needs no
confirmation) and its length is kept in the timer preferences; with animation off the window
turns into its ghost in one jump."""

import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, check, write_json
from xinput import click_at, move_pointer, press_keys


def countdown(executable, home):
    write_json(home.state_file("Timer", "local.orvela.timer.json"),
               {"configuredSeconds": 2, "notificationSound": 2, "volume": 40.0, "muted": False})
    program = Program(executable, home)
    try:
        program.wait_for_window()
        press_keys("Return")
        time.sleep(3.0)  # two seconds of countdown and a tick to notice the end
        click_at(*program.header_button(0))
        check(program.wait_for_exit() == 0, "closing after the countdown ended did not quit at once")
    finally:
        program.kill()

    prefs = home.read_json(home.state_file("Timer", "local.orvela.timer.json"))
    check((prefs["configuredSeconds"], prefs["notificationSound"], prefs["volume"], prefs["muted"]) == (2, 2, 40.0, False),
          f"timer preferences after quit: {prefs}")


def animation_off(executable, home):
    settings = home.read_json(home.settings_file())
    settings["settings"]["animationEnabled"] = False
    write_json(home.settings_file(), settings)

    program = Program(executable, home)
    try:
        program.wait_for_window()
        move_pointer(300, 300)
        time.sleep(0.4)
        move_pointer(1700, 1000)
        sizes = set()
        deadline = time.time() + 1.0
        while time.time() < deadline:
            sizes.add(program.geometry()[2:])
        check(sizes <= {(500, 520), (250, 260)}, f"in-between sizes with animation off: {sizes}")
        program.wait_for_geometry((225, 230, 250, 260))
        check(program.stop() == 0, "non-zero exit")
    finally:
        program.kill()


def scenario(executable):
    with TemporaryHome() as home:
        countdown(executable, home)
        animation_off(executable, home)


if __name__ == "__main__":
    run(scenario, sys.argv[1])
