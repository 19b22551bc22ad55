"""KDE Plasma's X11 session: kwin_x11 with plasmashell, whose panel along the bottom of the screen
takes the bottom of the work area (_NET_WORKAREA 0, 0, 1920, 1036 with the default 44-pixel
panel). A place saved over the panel opens above it; the window turns into its ghost when the
pointer leaves, the ghost stands above the panel, and the window grows back when the pointer rests
on the ghost."""

import shutil
import sys

from desktops import run, work_area_height
from orvela import Program, TemporaryHome, check, saved_place, write_json
from steps import hover_back, leave_to_ghost

SKIP = 77


def scenario(executable):
    bottom = work_area_height()
    check(bottom is not None and bottom < 1080, f"plasmashell's panel left the work area at {bottom}")
    with TemporaryHome() as home:
        write_json(home.settings_file(), saved_place((100, 700, 500, 520)))  # over the panel
        program = Program(executable, home)
        try:
            program.wait_for_window()
            full = (100, bottom - 520, 500, 520)
            program.wait_for_geometry(full)  # brought up above the panel
            ghost = leave_to_ghost(program, away=(1500, 300))
            check(ghost == (225, bottom - 390, 250, 260), f"ghost {ghost}")
            check(ghost[1] + ghost[3] <= bottom, f"the ghost {ghost} covers the panel below {bottom}")
            hover_back(program, ghost, full)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    missing = [name for name in ("kwin_x11", "plasmashell") if shutil.which(name) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs them)")
        sys.exit(SKIP)
    run(scenario, sys.argv[1], desktop=["kwin", "plasmashell"])
