"""The settings and timer files kept from the program while it starts (a virus scanner or a backup
tool at sign-in): it opens on the defaults and writes nothing over them, and once they are free it
takes what they hold, keeps the choices the user made meanwhile and saves both; the window, pinned
and left by the pointer, moves to its last place. Under Wine a small
Windows program holds the files open without sharing (the second argument); on Linux the files'
permissions keep the program out, which runs as an ordinary user when the test runs as root."""

import os
import pwd
import shutil
import sys

from desktops import run
from orvela import WINE_PREFIX, Program, TemporaryHome, bounds_of, check, occupancy, saved_place, wait_until
from orvela import write_json
from xinput import click_at, move_pointer

DEFAULT = (100, 100, 500, 520)
LAST_PLACE = (640, 300, 500, 520)
MUTE_TOGGLE = (DEFAULT[0] + 500 - 102 + 38, DEFAULT[1] + 417 + 15)
ORDINARY_USER = "nobody"
AWAY = (1850, 1050)


class PermissionHold:
    """Linux: the file's permissions keep an ordinary user out until release()."""

    def __init__(self, path):
        self.path = path
        os.chmod(path, 0)

    def release(self):
        os.chmod(self.path, 0o644)


def holder(path, home, hold_program):
    if not WINE_PREFIX:
        return PermissionHold(path)
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
    from test_windows_locked_files import HeldFile
    return HeldFile(hold_program, path, home)


def program_user(home, executable):
    """Root reads any file: the program then runs as an ordinary user who owns the home, from a
    copy in it (the build folder may lie where that user cannot go). Returns the user and the
    program to start."""
    if WINE_PREFIX or os.geteuid() != 0:
        return None, executable
    executable = shutil.copy(executable, home.path)
    user = pwd.getpwnam(ORDINARY_USER)
    for folder, _, files in os.walk(home.path):
        for name in [folder] + [os.path.join(folder, f) for f in files]:
            shutil.chown(name, user.pw_uid, user.pw_gid)
    return ORDINARY_USER, executable


def last_session(home):
    settings = saved_place(LAST_PLACE)
    settings["settings"] = {"darkTheme": False, "ghostScale": 0.3, "baseColour": "ff2040c0"}
    write_json(home.settings_file(), settings)
    write_json(home.state_file("Timer", "local.orvela.timer.json"),
               {"version": 1, "configuredSeconds": 1500, "notificationSound": 2, "volume": 30.0, "muted": False})


def both_saved(home):
    try:
        settings = home.read_json(home.settings_file())
        timer = home.read_json(home.state_file("Timer", "local.orvela.timer.json"))
    except (OSError, ValueError):
        return False
    look = settings.get("settings", {})
    return (look.get("darkTheme") is False and look.get("baseColour") == "ff2040c0" and look.get("pinned") is True
            and bounds_of(settings["visible"]["bounds"]) == LAST_PLACE
            and timer.get("configuredSeconds") == 1500 and timer.get("notificationSound") == 2
            and timer.get("muted") is True)


def pinned_claim(home):
    return any(entry["kind"] == "pinned" for entry in occupancy(home, "visible-occupancy-v2.json"))


def scenario(executable, hold_program=None):
    with TemporaryHome() as home:
        last_session(home)
        files = (home.settings_file(), home.state_file("Timer", "local.orvela.timer.json"))
        texts = [open(path, "rb").read() for path in files]
        user, executable = program_user(home, executable)
        held = [holder(path, home, hold_program) for path in files]
        program = Program(executable, home, user=user)
        try:
            program.wait_for_window()
            program.wait_for_geometry(DEFAULT)

            # The user's choices while the files are held: sound muted, then the window pinned.
            click_at(*MUTE_TOGGLE)
            click_at(*program.header_button(2))
            wait_until(lambda: pinned_claim(home), "the pin was not taken")
            move_pointer(*AWAY)  # a window under the pointer stays where the user works with it

            check([open(path, "rb").read() for path in files] == texts, "a held file was written over")
            for hold in held:
                hold.release()
            held = []

            wait_until(lambda: program.geometry() == LAST_PLACE, "the window did not go to its last place",
                       timeout=20)
            wait_until(lambda: both_saved(home), "the files do not hold both the last session and the new choices",
                       timeout=20)
            check(program.stop() == 0, "non-zero exit after the close request")
        finally:
            for hold in held:
                hold.release()
            program.kill()

        check(both_saved(home), "quitting lost what the files held")


if __name__ == "__main__":
    run(lambda executable: scenario(executable, *sys.argv[2:3]), sys.argv[1])
