"""Installing over a running timer, and uninstalling one, under Wine. Every copy runs a countdown,
so a close request from outside would ask "Timer is running" and leave it running. The installer
asks only the copies started from the folder it replaces to save and quit without asking (the
program's update close request):

- a silent install over a running copy (an older build: its file carries extra bytes) ends it
  cleanly (exit code 0, its places given back), replaces its file and starts the new version;
- a silent uninstall ends the running new version and removes everything but the user's state in
  %APPDATA%\\ORVELA;
- a copy running from another folder (the portable zip's program) is left alone throughout: it
  never shows the question and its countdown still runs at the end;
- a copy that cannot be closed (a stand-in that holds a running copy's named objects and never
  answers) makes the silent install and the silent uninstall exit non-zero and change nothing.

Skipped (77) where NSIS's makensis is missing, so no installer was built."""

import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import xpixels  # noqa: E402
from desktops import run, wait_for_focus  # noqa: E402
from orvela import (MAIN_WINDOW_NAME, WINE_PREFIX, Failure, Program, TemporaryHome, check, occupancy,  # noqa: E402
                    wait_until)
from test_windows_installer import (UNINSTALL_KEY, install_folder, registry_values, remove_leftovers,  # noqa: E402
                                    shortcut, wine_environment)
from xinput import press_keys, xdotool  # noqa: E402

EXE = "orvela-timer.exe"
OLDER_BUILD_MARK = b"\0an older ORVELA Timer build\0"
RUNNING_MARK = "Local\\orvela-timer-running:"
CLOSE_REQUEST = "Local\\orvela-timer-close:"


def windows_path(unix_path):
    """How Windows names a file under the prefix's drive_c: C:\\..."""
    return "C:\\" + os.path.relpath(unix_path, os.path.join(WINE_PREFIX, "drive_c")).replace("/", "\\")


def object_name(prefix, unix_path):
    """The name of a named object that a running copy of the program at unix_path holds."""
    return prefix + windows_path(unix_path).lower().replace("\\", "/")


def run_setup(home, *command):
    """Runs an installer or uninstaller to its end and gives its exit code. Its output goes nowhere:
    a program it starts would keep an output pipe open."""
    process = subprocess.Popen(["wine", *command], env=wine_environment(home), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process.wait(timeout=120)


def owned_places(home, windows_pid):
    return [entry for name in ("occupancy.json", "visible-occupancy-v2.json")
            for entry in occupancy(home, name) if entry.get("pid") == windows_pid]


def new_claim(home, known):
    """The Windows process id of the one window that claimed a place besides the known ones."""
    found = []

    def claimed():
        found[:] = [e["pid"] for e in occupancy(home, "visible-occupancy-v2.json") if e["pid"] not in known]
        return len(found) == 1

    wait_until(claimed, f"no new window's claim besides {known}", timeout=30)
    return found[0]


def confirmation_of(unix_pid):
    """The quit confirmation box of a process (a window named after the program) while it shows."""
    found = xdotool("search", "--all", "--onlyvisible", "--pid", str(unix_pid), "--name", "^ORVELA Timer$")
    return found.split()[0] if found else None


def countdown_runs(window, unix_pid):
    """True when a close request asks first, as it does only while a countdown runs; the question
    is cancelled again."""
    if confirmation_of(unix_pid) is not None:
        return False  # a question left open by someone else
    xpixels.request_close(window)
    try:
        wait_until(lambda: confirmation_of(unix_pid) is not None, "", timeout=20)
    except Failure:
        return False
    wait_for_focus(confirmation_of(unix_pid))
    press_keys("Escape")
    wait_until(lambda: confirmation_of(unix_pid) is None, "the confirmation box stayed")
    return True


def start_countdown(window, unix_pid):
    wait_for_focus(window)
    press_keys("Return")  # the content has the keyboard focus
    time.sleep(0.3)
    check(countdown_runs(window, unix_pid), "the countdown did not start")


class StartedByInstaller:
    """The new version the installer started (no child of this script), found by its window."""

    def __init__(self, known_unix_pids):
        found = []

        def appeared():
            windows = xdotool("search", "--all", "--onlyvisible", "--name", MAIN_WINDOW_NAME).split()
            found[:] = [w for w in windows if int(xdotool("getwindowpid", w)) not in known_unix_pids]
            return len(found) == 1

        wait_until(appeared, "the installer started no new version", timeout=60)
        self.window = found[0]
        self.pid = int(xdotool("getwindowpid", self.window))

    def running(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            return False

    def kill(self):
        if self.running():
            os.kill(self.pid, signal.SIGKILL)


def snapshot(folder):
    """Every file of a folder with its contents and time."""
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            found[name] = (f.read(), os.stat(path).st_mtime_ns)
    return found


def mark_as_older_build(program_file):
    with open(program_file, "ab") as f:
        f.write(OLDER_BUILD_MARK)


def installs_over_running_copy(home, setup, built_program, portable):
    """A silent install over a running older copy; gives the new version the installer started."""
    check(run_setup(home, setup, "/S") == 0, "the first silent install failed")
    check(portable.process.poll() is None, "the first install closed the copy from another folder")
    program_file = os.path.join(install_folder(), EXE)
    mark_as_older_build(program_file)

    older = Program(windows_path(program_file), home)  # as the Start menu shortcut starts it
    try:
        older.wait_for_window()
        older_pid = new_claim(home, [portable.windows_pid])
        start_countdown(older.window, older.process.pid)

        check(run_setup(home, setup, "/S") == 0, "the silent install over the running copy failed")
        wait_until(lambda: older.process.poll() is not None, "the install left the running copy running", timeout=30)
        check(older.process.returncode == 0, f"the running copy ended with exit code {older.process.returncode}")
    finally:
        older.kill()
    check(owned_places(home, older_pid) == [], "the closed copy did not give back its places")
    with open(program_file, "rb") as installed, open(built_program, "rb") as built:
        check(installed.read() == built.read(), "the program's file was not replaced")
    return StartedByInstaller({portable.process.pid, older.process.pid})


def uninstalls_running_copy(home, started, portable):
    started_pid = new_claim(home, [portable.windows_pid])
    start_countdown(started.window, started.pid)

    uninstaller = registry_values(home, UNINSTALL_KEY)["UninstallString"].strip('"')
    check(run_setup(home, uninstaller, "/S") == 0, "the silent uninstall failed")
    # The uninstaller runs on from a copy of itself in the temporary folder.
    wait_until(lambda: not os.path.exists(install_folder()), "the program's folder stays", timeout=60)
    # Ended for Windows (its file is gone), the Unix process behind it may take a moment longer.
    wait_until(lambda: not started.running(), "the running new version was not ended", timeout=20)
    check(owned_places(home, started_pid) == [], "the ended new version did not give back its places")
    check(not os.path.exists(shortcut()), "the Start menu shortcut stays")
    check(registry_values(home, UNINSTALL_KEY) is None, "the Apps & features entry stays")
    check(os.path.isfile(home.settings_file()), "the uninstall took the user's settings")
    check(os.path.isfile(home.state_file("Timer", "local.orvela.timer.json")), "the uninstall took the timer's file")


def refuses_while_copy_cannot_close(home, setup, stand_in, folder):
    """A stand-in holds the named objects of the program installed in folder (one without spaces,
    so that the uninstaller can be run in place) and never answers: the install and the uninstall
    give up after their wait, exit non-zero and change nothing."""
    check(run_setup(home, setup, "/S", "/D=" + windows_path(folder)) == 0, "the silent install failed")
    program_file = os.path.join(folder, EXE)
    mark_as_older_build(program_file)
    before = snapshot(folder)
    entry_before = registry_values(home, UNINSTALL_KEY)
    shortcut_before = os.stat(shortcut()).st_mtime_ns

    holder = subprocess.Popen(["wine", stand_in, object_name(RUNNING_MARK, program_file),
                               object_name(CLOSE_REQUEST, program_file)],
                              env=home.environment(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        check(holder.stdout.readline().strip() == "held", "the stand-in holds nothing")
        check(run_setup(home, setup, "/S") != 0, "the silent install succeeded though a copy could not be closed")
        # _?= runs the uninstaller in place (its exit code is its own); it takes no quotes, so no spaces.
        check(run_setup(home, os.path.join(folder, "uninstall.exe"), "/S", "_?=" + windows_path(folder)) != 0,
              "the silent uninstall succeeded though a copy could not be closed")
        check(holder.poll() is None, "the stand-in was ended")
    finally:
        holder.stdin.close()
        holder.wait(timeout=60)
    check(snapshot(folder) == before, "the program's folder changed")
    check(registry_values(home, UNINSTALL_KEY) == entry_before, "the Apps & features entry changed")
    check(os.stat(shortcut()).st_mtime_ns == shortcut_before, "the Start menu shortcut changed")


def scenario(setup, built_program, stand_in):
    with TemporaryHome() as home:
        remove_leftovers(home)
        portable_folder = os.path.join(WINE_PREFIX, "drive_c", "orvela-portable")
        chosen_folder = os.path.join(WINE_PREFIX, "drive_c", "ORVELA-Chosen-Folder")
        os.makedirs(portable_folder, exist_ok=True)
        shutil.copy(built_program, os.path.join(portable_folder, EXE))
        portable = Program(windows_path(os.path.join(portable_folder, EXE)), home)
        started = None
        try:
            portable.wait_for_window()
            portable.windows_pid = new_claim(home, [])
            start_countdown(portable.window, portable.process.pid)

            started = installs_over_running_copy(home, setup, built_program, portable)
            check(portable.process.poll() is None and countdown_runs(portable.window, portable.process.pid),
                  "the install closed or stopped the copy from another folder")

            uninstalls_running_copy(home, started, portable)
            check(portable.process.poll() is None and countdown_runs(portable.window, portable.process.pid),
                  "the uninstall closed or stopped the copy from another folder")

            refuses_while_copy_cannot_close(home, setup, stand_in, chosen_folder)
        finally:
            portable.kill()
            if started is not None:
                started.kill()
            remove_leftovers(home)
            shutil.rmtree(portable_folder, ignore_errors=True)
            shutil.rmtree(chosen_folder, ignore_errors=True)


if __name__ == "__main__":
    if shutil.which("makensis") is None or not os.path.isfile(sys.argv[1]):
        print("skipped: no installer was built (NSIS's makensis is missing)")
        sys.exit(77)
    run(lambda setup: scenario(setup, sys.argv[2], sys.argv[3]), sys.argv[1])
