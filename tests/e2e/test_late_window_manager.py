"""A window manager started after the program (an autostart race, or a program started from a
terminal before the session's window manager) finds the window's hints as one running at its start
does: openbox manages the window without a title bar or frame, leaves it at its place and keeps it
above other windows."""

import subprocess
import sys

from desktops import run
from orvela import Program, TemporaryHome, check, wait_until
from xinput import move_pointer

FULL = (100, 100, 500, 520)


def frame_extents(program):
    """_NET_FRAME_EXTENTS as (left, right, top, bottom); None while the window manager has set none."""
    text = subprocess.run(["xprop", "-id", program.window, "_NET_FRAME_EXTENTS"],
                          capture_output=True, text=True, timeout=10).stdout
    if "=" not in text:
        return None
    return tuple(int(item) for item in text.split("=", 1)[1].replace(",", " ").split())


def scenario(executable, display):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            move_pointer(1700, 1000)
            program.wait_for_window()
            program.wait_for_geometry(FULL)

            display.start("openbox")
            # openbox publishes the frame it puts around each window it manages.
            wait_until(lambda: frame_extents(program) is not None, "openbox did not manage the window")
            extents = frame_extents(program)
            check(extents == (0, 0, 0, 0), f"openbox put a frame around the window: {extents}")
            check(program.stays(FULL, 1.0), f"the window moved to {program.geometry()}")
            state = program.window_property("_NET_WM_STATE")
            check("_NET_WM_STATE_ABOVE" in state, f"not kept above: {state.strip()}")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=[])
