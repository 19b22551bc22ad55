"""State files another program keeps from the window, under Wine: the settings file marked
read-only, and it and the shared ghost file held open without sharing (as a sync or
virus-scanning tool may hold them). The window still ghosts and comes back by hovering without
delay, and once the files are free again nothing is lost: the place the window was moved to
meanwhile is saved, and the ghost file holds the window again."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Program, TemporaryHome, bounds_of, check, occupancy, wait_until  # noqa: E402
from steps import drag_by_header, hover_back, leave_to_ghost  # noqa: E402

# The window shrinks to its ghost within about half a second of the pointer leaving, and comes
# back within a second of the pointer resting on it. A reader that waited a second for every
# read of a held file took many seconds for each; a loaded machine under Wine takes up to a few.
ON_TIME_SECONDS = 5.0


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class HeldFile:
    """The file held open without sharing by another Windows process until release()."""

    def __init__(self, holder, path, home):
        self.process = subprocess.Popen(["wine", holder, windows_path(path)], env=home.environment(),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        answer = self.process.stdout.readline().decode().strip()
        check(answer == "held", f"the holder could not hold {path}: {answer}")

    def release(self):
        self.process.stdin.close()
        check(self.process.wait(timeout=30) == 0, "the holder failed")


def timed(step):
    started = time.monotonic()
    result = step()
    return result, time.monotonic() - started


def saved_bounds(home):
    return bounds_of(home.read_json(home.settings_file())["visible"]["bounds"])


def scenario(executable, holder):
    with TemporaryHome() as home:
        program = Program(executable, home)
        held = None
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            wait_until(lambda: os.path.exists(home.settings_file()), "no settings saved at start")
            wait_until(lambda: occupancy(home, "occupancy.json") != [], "no ghost entry at start")
            settings_before = open(home.settings_file(), "rb").read()

            # Wine shows the file as read-only, yet (unlike Windows) lets a rename replace it: the
            # settings file is held as well, so that its saves fail as they would on Windows.
            os.chmod(home.settings_file(), 0o444)
            held = [HeldFile(holder, home.state_file(*parts), home)
                    for parts in (("GhostLayout", "occupancy.json"), ("Core", "local.orvela.timer.json"))]

            drag_by_header(program, 300, 200)
            full = program.geometry()
            ghost, leaving = timed(lambda: leave_to_ghost(program))
            _, hovering = timed(lambda: hover_back(program, ghost, full))
            print(f"with the files kept from it: ghost after {leaving:.2f} s, back after {hovering:.2f} s")
            check(leaving < ON_TIME_SECONDS and hovering < ON_TIME_SECONDS, "the window was held up by the files")

            ghost = leave_to_ghost(program)
            check(open(home.settings_file(), "rb").read() == settings_before, "the read-only file was changed")

            for file in held:
                file.release()
            held = None
            os.chmod(home.settings_file(), 0o644)
            hover_back(program, ghost, (300, 200, 500, 520))
            wait_until(lambda: any(e["kind"] == "visible" for e in occupancy(home, "occupancy.json")),
                       "the ghost file was not written again once free")
            check(program.stop() == 0, "non-zero exit after the close request")
            check(saved_bounds(home) == (300, 200, 500, 520), "the place moved to meanwhile was lost")
        finally:
            for file in held or []:
                file.release()
            program.kill()


if __name__ == "__main__":
    run(lambda executable: scenario(executable, sys.argv[2]), sys.argv[1])
