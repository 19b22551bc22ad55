"""A scaled desktop: openbox with xsettingsd serving Gdk/WindowScalingFactor 2 (as GNOME's settings
daemon does) on a 3840 x 2160 screen. The window covers twice its logical size on the screen, the
files keep logical values with the display's scale, the ghost stands where its logical rectangle
says and grows back; a place saved at scale 1 opens at the same logical place. A fractional DPI
setting alone (Xft/DPI 144) does not scale the window: JUCE reads only the integer factor. A window
opened before the window manager ran (when the scale is not known yet) takes the scale on once the
window manager publishes its work area."""

import sys

from desktops import PrivateDisplay, run
from orvela import Program, TemporaryHome, bounds_of, check, saved_place, wait_until, write_json
from steps import ghost_and_back
from xinput import move_pointer

SCREEN = "3840x2160"


def saved(home, key):
    return home.read_json(home.settings_file())[key]


def check_placement(placement, bounds, display, scale):
    check(placement["valid"] and bounds_of(placement["bounds"]) == bounds, f"saved bounds: {placement}")
    check(bounds_of(placement["displayBounds"]) == display, f"saved display: {placement}")
    check(placement["displayScale"] == scale, f"saved scale: {placement}")


def scale_two(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            move_pointer(3700, 2100)
            program.wait_for_window()
            program.wait_for_geometry((200, 200, 1000, 1040))  # (100, 100, 500, 520) at scale 2
            check_placement(saved(home, "visible"), (100, 100, 500, 520), (0, 0, 1920, 1080), 2.0)

            ghost_and_back(program, away=(3700, 2100))
            check_placement(saved(home, "ghost"), (225, 230, 250, 260), (0, 0, 1920, 1080), 2.0)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()

        # A place saved on the same screen at scale 1 keeps its logical numbers at scale 2.
        write_json(home.settings_file(), saved_place((300, 200, 500, 520), (3840, 2160)))
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((600, 400, 1000, 1040))
            wait_until(lambda: saved(home, "visible")["displayScale"] == 2.0, "the new scale was not saved")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def window_manager_after_the_program(executable):
    with PrivateDisplay(desktop=[], xsettings={"Gdk/WindowScalingFactor": 2}, size=SCREEN) as display, \
            TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))  # no work area yet: no scale either
            display.start("openbox")
            program.wait_for_size(1000, 1040)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()
        placement = saved(home, "visible")
        check(bounds_of(placement["displayBounds"]) == (0, 0, 1920, 1080) and placement["displayScale"] == 2.0,
              f"saved display: {placement}")


def fractional_dpi(executable):
    with PrivateDisplay(desktop=["openbox"], xsettings={"Xft/DPI": 144 * 1024}, size=SCREEN), \
            TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            check_placement(saved(home, "visible"), (100, 100, 500, 520), (0, 0, 3840, 2160), 1.0)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def scenario(executable):
    scale_two(executable)
    window_manager_after_the_program(executable)
    fractional_dpi(executable)


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=["openbox"], xsettings={"Gdk/WindowScalingFactor": 2}, size=SCREEN)
