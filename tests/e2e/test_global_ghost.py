"""Two processes share one home: Ctrl+Shift+G in one window ghosts both, their ghosts are placed
at least 12 pixels apart, and each process removes its own entries when it quits."""

import sys
import time

from desktops import run, wait_for_focus
from orvela import Program, TemporaryHome, apart, check, occupancy, wait_until
from steps import press_global_ghost
from xinput import move_pointer


def scenario(executable):
    with TemporaryHome() as home:
        first = Program(executable, home)
        second = None
        try:
            first.wait_for_window()
            second = Program(executable, home)
            second.wait_for_window()
            wait_until(lambda: len(occupancy(home, "visible-occupancy-v2.json")) == 2,
                       "both windows should claim their place")

            # The pointer rests away from both; the focused window takes the key.
            move_pointer(1700, 1000)
            time.sleep(0.2)
            wait_for_focus(first.window, second.window)
            press_global_ghost(home)

            # Generous: a loaded machine slows both, under Wine most.
            first.wait_for_size(250, 260, timeout=10)
            second.wait_for_size(250, 260, timeout=10)
            time.sleep(0.6)  # any slide to a free place ends within 220 ms
            a, b = first.geometry(), second.geometry()
            check(apart(a, b), f"ghosts too close: {a} and {b}")

            ghosts = occupancy(home, "occupancy.json")
            check(sorted(g["kind"] for g in ghosts) == ["ghost", "ghost"], f"ghost entries: {ghosts}")
            check(len({g["owner"] for g in ghosts}) == 2, "each process needs its own owner")

            check(second.stop() == 0, "second: non-zero exit")
            wait_until(lambda: len(occupancy(home, "occupancy.json")) == 1, "the second ghost's entry stays")
            check(first.stop() == 0, "first: non-zero exit")
        finally:
            first.kill()
            if second:
                second.kill()

        check(occupancy(home, "occupancy.json") == [], "entries left after both quit")
        check(occupancy(home, "visible-occupancy-v2.json") == [], "visible claims left after both quit")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
