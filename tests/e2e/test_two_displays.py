"""Two displays side by side, each 1920 x 1080: the program lists both (the display it records
with a placement is the one that holds the window), a window on the second display ghosts and
comes back there, a ghost never straddles the two displays even when its window does, and a
window saved on a display that is gone opens on the one that remains, at least 32 pixels of it
on that display."""

import sys

from desktops import run, set_monitors
from orvela import Program, TemporaryHome, bounds_of, check, wait_until, write_json
from steps import ghost_and_back

LEFT = (0, 0, 1920, 1080)
RIGHT = (1920, 0, 1920, 1080)
WIDTH, HEIGHT = 500, 520


def save_place(home, bounds, display):
    """A settings file whose full-size window was last at bounds, on the given display."""
    def rect(r):
        return dict(zip(("x", "y", "width", "height"), r))
    write_json(home.settings_file(), {"settings": {"pinned": False},
                                      "visible": {"valid": True, "bounds": rect(bounds),
                                                  "displayBounds": rect(display), "displayScale": 1.0}})


def saved_display(home, placement):
    return bounds_of(home.read_json(home.settings_file())[placement]["displayBounds"])


def open_at(executable, home, bounds, display):
    save_place(home, bounds, display)
    program = Program(executable, home)
    program.wait_for_window()
    program.wait_for_geometry(bounds)
    return program


def on_second_display(executable):
    with TemporaryHome() as home:
        place = (2300, 200, WIDTH, HEIGHT)
        program = open_at(executable, home, place, RIGHT)
        try:
            check(saved_display(home, "visible") == RIGHT,
                  f"the window on the second display was saved with display {saved_display(home, 'visible')}")
            ghost_and_back(program, away=(100, 1000), ghost=(2425, 330, 250, 260))
            check(saved_display(home, "ghost") == RIGHT,
                  f"its ghost was saved with display {saved_display(home, 'ghost')}")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def ghost_of_straddling_window(executable, x, expected_ghost, display, window_manager):
    """A window across the boundary at x: its ghost stands wholly on the display that holds most
    of the ghost, and the window comes back where it was. A window manager may keep the growing
    window on the ghost's display (openbox does when the machine is busy and the growth comes in
    few, large steps), so under one only the window's size is checked when it comes back."""
    with TemporaryHome() as home:
        place = (x, 100, WIDTH, HEIGHT)
        program = open_at(executable, home, place, display)
        try:
            away = (960 if display == RIGHT else 2880, 1000)
            ghost_and_back(program, away, ghost=expected_ghost, same_place=not window_manager)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def display_gone(executable, window_manager):
    """The right display is unplugged: the window saved there opens on the left one, with the
    32 pixels of its width that recovery keeps on a display. A window manager may pull it
    further in (its policy for windows partly off the screen)."""
    set_monitors(LEFT)
    with TemporaryHome() as home:
        save_place(home, (2300, 200, WIDTH, HEIGHT), RIGHT)
        program = Program(executable, home)
        try:
            program.wait_for_window()
            recovered = (1920 - 32, 200, WIDTH, HEIGHT)
            if window_manager:
                wait_until(lambda: program.geometry()[1:] == recovered[1:] and program.geometry()[0] <= recovered[0],
                           f"window at {program.geometry()}, not with at least 32 pixels on the left display")
            else:
                program.wait_for_geometry(recovered)
            check(saved_display(home, "visible") == LEFT,
                  f"the recovered window was saved with display {saved_display(home, 'visible')}")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def scenario(executable, display):
    window_manager = "openbox" in display.desktop
    set_monitors(LEFT, RIGHT)
    on_second_display(executable)
    # The natural ghost (half size, centred) would reach 55 pixels across the boundary one way
    # or the other: it is held on the display that holds most of it.
    ghost_of_straddling_window(executable, 1600, (1670, 230, 250, 260), LEFT, window_manager)
    ghost_of_straddling_window(executable, 1700, (1920, 230, 250, 260), RIGHT, window_manager)
    display_gone(executable, window_manager)


if __name__ == "__main__":
    # Without a window manager JUCE finds the displays through Xinerama (served from RandR 1.5
    # monitors on Xvfb); under one it reads the RandR outputs (Xorg's dummy driver has several).
    run(scenario, sys.argv[1], desktop=[], size="3840x1080")
    run(scenario, sys.argv[1], desktop=["openbox"], size="3840x1080", server="xorg-dummy")
