"""Panels and docks: the window manager's work area (_NET_WORKAREA, and GNOME's per-monitor
_GTK_WORKAREAS_D0 where present) is the displays' user area. A saved place under a top bar opens
below it, and a ghost stays out of a dock that appears while the program runs."""

import subprocess
import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, bounds_of, check, saved_place, wait_until, write_json
from steps import hover_back, leave_to_ghost


def set_root_rectangle(name, rectangle):
    subprocess.run(["xprop", "-root", "-f", name, "32cccc", "-set", name, ", ".join(map(str, rectangle))],
                   check=True, timeout=10)


def scenario(executable):
    set_root_rectangle("_NET_WORKAREA", (0, 60, 1920, 980))  # a 60-pixel top bar, a 40-pixel dock
    with TemporaryHome() as home:
        write_json(home.settings_file(), saved_place((100, 10, 500, 520)))
        program = Program(executable, home)
        try:
            program.wait_for_window()
            full = (100, 60, 500, 520)
            program.wait_for_geometry(full)  # brought down below the top bar

            # A dock appears on the left while the program runs: the ghost keeps out of it.
            set_root_rectangle("_NET_WORKAREA", (300, 60, 1620, 980))
            time.sleep(0.3)
            ghost = leave_to_ghost(program)
            check(ghost == (300, 190, 250, 260), f"ghost {ghost} is not beside the left dock")
            wait_until(lambda: bounds_of(home.read_json(home.settings_file())["ghost"]["bounds"]) == ghost,
                       "the ghost's place was not saved")
            hover_back(program, ghost, full)

            # GNOME's per-monitor work areas win over the one rectangle of _NET_WORKAREA.
            set_root_rectangle("_GTK_WORKAREAS_D0", (400, 60, 1520, 980))
            time.sleep(0.3)
            ghost = leave_to_ghost(program)
            check(ghost == (400, 190, 250, 260), f"ghost {ghost} ignores _GTK_WORKAREAS_D0")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=[])  # a window manager would publish its own work area
