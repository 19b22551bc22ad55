"""Scenario steps shared by the end-to-end tests: leaving the window to its ghost and hovering
it back, quitting quietly, pressing Global Ghost."""

import os
import sys
import time

from orvela import WINE_PREFIX, check
from xinput import drag, move_pointer, press_keys


def leave_to_ghost(program, away=(1850, 1050), ghost=None):
    """Leaves the full-size window until it is a ghost of half its size (standing at the
    geometry ghost when given); returns where the ghost settles."""
    x, y, width, height = program.geometry()
    move_pointer(x + width // 2, y + height // 2)
    time.sleep(0.4)
    move_pointer(*away)
    # Generous: under Wine on a loaded machine a shrink can take seconds to begin.
    program.wait_for_size(width // 2, height // 2, timeout=8)
    if ghost is None:
        time.sleep(0.3)  # any slide to a free place ends within 220 ms
    else:
        program.wait_for_geometry(ghost)
    return program.geometry()


def hover_back(program, ghost, full, same_place=True):
    """Rests the pointer on the ghost until the window is back at its full-size place
    (same_place) or at least back to its size."""
    gx, gy, gwidth, gheight = ghost
    move_pointer(gx + gwidth // 2, gy + gheight // 2)
    time.sleep(0.1)
    move_pointer(gx + gwidth // 2 + 5, gy + gheight // 2 + 5)
    if same_place:
        program.wait_for_geometry(full, timeout=8)
    else:
        program.wait_for_size(full[2], full[3], timeout=8)


def ghost_and_back(program, away=(1850, 1050), ghost=None, same_place=True):
    """Leaves the full-size window until it is a ghost, then brings it back where it was."""
    full = program.geometry()
    hover_back(program, leave_to_ghost(program, away, ghost), full, same_place)


def quits_quietly(program):
    """Checks that the program showed no window but its own (no dialog), quits with exit code 0
    on SIGINT and printed nothing (capture_output)."""
    windows = program.visible_windows()
    check(len(windows) == 1, f"{len(windows)} windows: something besides the timer appeared")
    check(program.stop() == 0, "non-zero exit after SIGINT")
    if program.output is not None:
        printed = program.printed()
        check(printed == "", f"the program printed: {printed[:500]}")


def drag_by_header(program, x, y):
    """Drags the full-size window by its header until it stands at (x, y), as a user moves the
    borderless window. (Under Wine a move from outside, by the window manager, was now and then
    lost: the program went on believing the old place.)"""
    left, top, width, height = program.geometry()
    press = (left + 10, top + 20)
    drag(press, (press[0] + x - left, press[1] + y - top))
    program.wait_for_geometry((x, y, width, height), timeout=10)


def press_global_ghost(home):
    """Presses Ctrl+Shift+G for the focused window; returns when the press that took effect was
    made (time.monotonic()). Under Wine a key pressed as the window manager hands the focus over
    can reach no window (Wine hears of the focus later): when no window has written a command
    within 3 s, the key is pressed once more, and that is said."""
    command = home.state_file("Core", "global-ghost.json")
    pressed = time.monotonic()
    press_keys("ctrl+shift+g")
    if not WINE_PREFIX:
        return pressed
    while time.monotonic() < pressed + 3:
        if os.path.exists(command):
            return pressed
        time.sleep(0.02)
    print("no window took the key; pressing it again", file=sys.stderr)
    pressed = time.monotonic()
    press_keys("ctrl+shift+g")
    return pressed
