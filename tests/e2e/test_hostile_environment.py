"""The program in a hostile environment: a state folder it cannot write, a full disk, folders in
the place of every state and lock file (empty ones give way to the files, others stay), and a
settings file of several megabytes. In each it starts, its window ghosts and comes back, and it
reports nothing: no dialog, no output, exit code 0 on SIGINT. Where a tmpfs cannot be mounted
(mounting needs root), the scenarios that need one are left out, the others still run, and the
test then reports itself skipped (exit code 77) naming what it left out."""

import errno
import json
import os
import subprocess
import sys

from desktops import run
from orvela import Program, TemporaryHome, bounds_of, check, mounted_tmpfs
from steps import ghost_and_back, quits_quietly
from xinput import move_pointer, press_keys

SAVED_PLACE = (300, 200, 500, 520)
SKIP = 77


class LeftOut(Exception):
    """A scenario that cannot run here; the others still run."""


def settings_text(bounds):
    x, y, width, height = bounds
    rect = {"x": x, "y": y, "width": width, "height": height}
    return json.dumps({"settings": {"pinned": False},
                       "visible": {"valid": True, "bounds": rect, "displayBounds": rect, "displayScale": 1.0}})


def write_file(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def ghosts_comes_back_and_quits_quietly(executable, home, expected_place):
    program = Program(executable, home, capture_output=True)
    try:
        program.wait_for_window()
        program.wait_for_geometry(expected_place)
        ghost_and_back(program)
        quits_quietly(program)
    finally:
        program.kill()


def read_only_state_folder(executable):
    with TemporaryHome() as home:
        state = home.state_file()
        with mounted_tmpfs(state, "1m") as mounted:
            if not mounted:
                raise LeftOut("read-only state folder")
            write_file(home.settings_file(), settings_text(SAVED_PLACE))
            subprocess.run(["mount", "-o", "remount,ro", state], check=True)

            # The saved place is read; nothing can be written, yet the window comes back.
            ghosts_comes_back_and_quits_quietly(executable, home, SAVED_PLACE)
            check(bounds_of(home.read_json(home.settings_file())["visible"]["bounds"]) == SAVED_PLACE,
                  "the read-only settings file changed")


def full_disk(executable):
    with TemporaryHome() as home:
        with mounted_tmpfs(home.path, "512k") as mounted:
            if not mounted:
                raise LeftOut("full disk")
            write_file(home.settings_file(), settings_text(SAVED_PLACE))
            try:
                with open(os.path.join(home.path, "filler"), "wb") as filler:
                    while True:
                        filler.write(b"\0" * 65536)
                        filler.flush()
            except OSError as error:
                check(error.errno == errno.ENOSPC, f"filling the disk: {error}")

            ghosts_comes_back_and_quits_quietly(executable, home, SAVED_PLACE)
            check(bounds_of(home.read_json(home.settings_file())["visible"]["bounds"]) == SAVED_PLACE,
                  "a save on the full disk damaged the settings file")


def state_files(home):
    return [home.settings_file(), home.state_file("Timer", "local.orvela.timer.json"),
            home.state_file("GhostLayout", "occupancy.json"),
            home.state_file("GhostLayout", "visible-occupancy-v2.json"),
            home.state_file("Core", "global-ghost.json")]


def global_ghost_and_back(program):
    move_pointer(1850, 1050)
    press_keys("ctrl+shift+g")
    program.wait_for_size(250, 260, timeout=3)
    move_pointer(350, 360)
    move_pointer(355, 365)
    program.wait_for_geometry((100, 100, 500, 520), timeout=3)


def ghosts_globally_and_quits(executable, home):
    """Starts the program at its default place, ghosts it by the pointer and by Global Ghost,
    each time bringing it back, and quits it."""
    program = Program(executable, home, capture_output=True)
    try:
        program.wait_for_window()
        program.wait_for_geometry((100, 100, 500, 520))
        ghost_and_back(program)
        global_ghost_and_back(program)
        quits_quietly(program)
    finally:
        program.kill()


def empty_folders_in_place_of_files(executable):
    with TemporaryHome() as home:
        files = state_files(home)
        for path in files:
            os.makedirs(path)

        # Each empty folder gives way to the first write of its file.
        ghosts_globally_and_quits(executable, home)

        for path in files:
            check(os.path.isfile(path), f"{path} was not written in place of the empty folder")
        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (100, 100, 500, 520), f"saved: {saved['visible']}")
        check(home.read_json(files[-1])["command"] == "ghost-all", "the Global Ghost command was not written")


def folders_with_content_in_place_of_files(executable):
    with TemporaryHome() as home:
        files = state_files(home)
        locks = [home.state_file("Locks", name + ".lock") for name in
                 ("ORVELA-Global-Ghost-v1", "ORVELA-Visible-Occupancy-v2", "ORVELA-Ghost-Occupancy-v1")]
        for path in files + locks:
            write_file(os.path.join(path, "kept"), "kept")

        # Global Ghost cannot tell the others (no lock, no command file), but ghosts its window.
        ghosts_globally_and_quits(executable, home)

        for path in files + locks:
            check(os.path.isfile(os.path.join(path, "kept")), f"{path} is no longer the folder it was")


def settings_file_of_several_megabytes(executable):
    with TemporaryHome() as home:
        # Four million brackets: too deep to be settings, and deep enough to overflow a
        # recursive parser's stack.
        write_file(home.settings_file(), "[" * (4 * 1024 * 1024))
        ghosts_comes_back_and_quits_quietly(executable, home, (100, 100, 500, 520))
        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (100, 100, 500, 520), f"saved: {saved['visible']}")


SCENARIOS = (read_only_state_folder, full_disk, empty_folders_in_place_of_files,
             folders_with_content_in_place_of_files, settings_file_of_several_megabytes)


def scenario(executable):
    left_out = []
    for each in SCENARIOS:
        try:
            each(executable)
        except LeftOut as reason:
            left_out.append(str(reason))
    if left_out:
        print(f"skipped: {', '.join(left_out)}: cannot mount a tmpfs here (needs root)")
        sys.exit(SKIP)


if __name__ == "__main__":
    run(scenario, sys.argv[1])
