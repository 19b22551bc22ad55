"""Helpers for end-to-end tests that drive the real ORVELA Timer: the program, its private home
and the state files it keeps there."""

import contextlib
import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time

import xpixels
from xinput import xdotool


MAIN_WINDOW_NAME = "^ORVELA Timer 1\\.0\\.0$"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# The Windows build's scenarios set this to the Wine prefix the program runs in (see Program).
WINE_PREFIX = os.environ.get("ORVELA_E2E_WINE_PREFIX")


def wine_application_data():
    """The Roaming AppData folder of the Wine prefix's user: C:\\users\\<name>\\AppData\\Roaming."""
    users = os.path.join(WINE_PREFIX, "drive_c", "users")
    for name in sorted(os.listdir(users)):
        folder = os.path.join(users, name, "AppData", "Roaming")
        if name != "Public" and os.path.isdir(folder):
            return folder
    raise Failure(f"no user's AppData folder in {users}")


class TemporaryHome:
    """A private HOME (and XDG_CONFIG_HOME) so the program never sees the user's files. For the
    Windows build, the state folder is ORVELA in the Wine prefix's AppData, emptied before and
    after (the Windows scenarios take turns in one prefix)."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="orvela-e2e-")
        if WINE_PREFIX:
            self.state_root = os.path.join(wine_application_data(), "ORVELA")
            shutil.rmtree(self.state_root, ignore_errors=True)
        else:
            self.state_root = os.path.join(self.path, ".config", "ORVELA")
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
        if WINE_PREFIX:
            shutil.rmtree(self.state_root, ignore_errors=True)

    def environment(self):
        env = dict(os.environ)
        env["HOME"] = self.path
        env["XDG_CONFIG_HOME"] = os.path.join(self.path, ".config")
        if WINE_PREFIX:
            env["WINEPREFIX"] = WINE_PREFIX
            env["WINEDEBUG"] = "-all"
        return env

    def state_file(self, *parts):
        return os.path.join(self.state_root, *parts)

    def settings_file(self):
        return self.state_file("Core", "local.orvela.timer.json")

    def read_json(self, path):
        with open(path, encoding="utf-8") as f:
            return json.load(f)


def wait_until(predicate, message, timeout=8):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure(message)


def saved_place(place, display=(1920, 1080)):
    """A settings file whose window was last seen at place (x, y, width, height) on a display of
    the given size, at scale 1."""
    return {"schemaVersion": 1, "settings": {},
            "visible": {"valid": True, "bounds": dict(zip(("x", "y", "width", "height"), place)),
                        "displayBounds": {"x": 0, "y": 0, "width": display[0], "height": display[1]},
                        "displayScale": 1.0},
            "ghost": {"valid": False}}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f)


def window_geometry(window):
    """(x, y, width, height) of a window, x and y absolute on the screen, read at one moment;
    None when it is gone."""
    return xpixels.window_geometry(window)


class Program:
    """One running orvela-timer process and its window."""

    def __init__(self, executable, home, capture_output=False, user=None):
        # The output goes to a file outside the home, which a scenario may have made unwritable.
        self.output = tempfile.TemporaryFile() if capture_output else None
        command = ["wine", executable] if WINE_PREFIX else [executable]
        if user is not None:  # an ordinary user, whom file permissions bind (Linux)
            ids = pwd.getpwnam(user)
            command = ["setpriv", f"--reuid={ids.pw_uid}", f"--regid={ids.pw_gid}", "--clear-groups", "--"] + command
        self.process = subprocess.Popen(command, env=home.environment(),
                                        stdout=self.output or subprocess.DEVNULL,
                                        stderr=subprocess.STDOUT if capture_output else subprocess.DEVNULL)
        self.window = None

    def printed(self):
        """Everything the program wrote to its standard output and error (capture_output only)."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def main_window(self):
        """The program's main window: the visible window of this process with the program's name,
        larger than a pixel; None while there is none."""
        found = xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                        "--name", MAIN_WINDOW_NAME)
        for window in found.split():
            size = window_geometry(window)
            if size is not None and size[2] > 1 and size[3] > 1:
                return window
        return None

    def wait_for_window(self, timeout=None):
        # Wine starts its own services with the first program of a prefix.
        deadline = time.time() + (timeout or (60 if WINE_PREFIX else 20))
        while time.time() < deadline:
            check(self.process.poll() is None, "the program exited before its window appeared")
            self.window = self.main_window()
            if self.window:
                time.sleep(0.5)  # let the program finish handling its own start-up events
                return self.window
            time.sleep(0.1)
        raise Failure("the window did not appear")

    def confirmation_window(self):
        """The quit confirmation box (a window of its own, named after the program) while it shows."""
        found = xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^ORVELA Timer$")
        return found.split()[0] if found else None

    def confirmation_open(self):
        return self.confirmation_window() is not None

    def visible_windows(self):
        found = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
        return found.split() if found else []

    def geometry(self, window=None):
        """Absolute position and size on the screen (also inside a window manager's frame). The
        main window is found again when the one found before has gone."""
        deadline = time.time() + 5
        while True:
            found = window_geometry(window or self.window)
            if found is not None:
                return found
            check(window is None and time.time() < deadline, f"window {window or self.window} has gone")
            time.sleep(0.05)
            self.window = self.main_window() or self.window

    def wait_for_size(self, width, height, timeout=5):
        wait_until(lambda: self.geometry()[2:] == (width, height),
                   f"window size {self.geometry()[2:]} is not {(width, height)}", timeout)
        return self.geometry()

    def stays(self, expected, seconds):
        """True when the window keeps the geometry expected for the given time."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.geometry() != tuple(expected):
                return False
            time.sleep(0.05)
        return True

    def header_button(self, index_from_right):
        """Screen centre of a header button: 0 close, 1 settings, 2 pin."""
        x, y, w, _ = self.geometry()
        return (x + w - 46 - 42 * index_from_right + 17, y + 21)

    def wait_for_geometry(self, expected, timeout=5):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.geometry() == tuple(expected):
                return
            time.sleep(0.05)
        raise Failure(f"window geometry {self.geometry()} is not {tuple(expected)}")

    def window_property(self, name):
        # A short -len keeps xprop from printing whole icons as text art.
        result = subprocess.run(["xprop", "-len", "8", "-id", self.window, name],
                                capture_output=True, text=True, timeout=10)
        return result.stdout

    def move_to(self, x, y):
        """Moves the window from outside, as a window manager would, and gives the program
        time to handle the move."""
        # No --sync: under Wine with openbox it sometimes never returned; the geometry is waited for.
        xdotool("windowmove", self.window, str(x), str(y))
        self.wait_for_geometry((x, y) + self.geometry()[2:], timeout=10)
        time.sleep(0.5)

    def wait_for_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not quit")

    def stop(self, sig=signal.SIGINT, timeout=15):
        """Ends the program as a user's session would: a signal on Linux; under Wine, where no
        signal reaches a Windows program, a request to close its window."""
        if WINE_PREFIX:
            xpixels.request_close(self.main_window() or self.window)
        else:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(f"the program did not quit after signal {sig}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


@contextlib.contextmanager
def mounted_tmpfs(path, size):
    """A tmpfs of the given size ("512k") mounted at path for the block, yielding True; yields
    False when it cannot be mounted here (mounting needs root), so the caller can skip."""
    os.makedirs(path, exist_ok=True)
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        yield False
        return
    try:
        yield True
    finally:
        subprocess.run(["umount", "--lazy", path], capture_output=True)


def bounds_of(rect):
    return (rect["x"], rect["y"], rect["width"], rect["height"])


def occupancy(home, name):
    """Entries of an occupancy file ("occupancy.json" or "visible-occupancy-v2.json")."""
    path = home.state_file("GhostLayout", name)
    return home.read_json(path) if os.path.exists(path) else []


def apart(a, b, gap=12):
    """True when rectangles (x, y, w, h) keep at least gap pixels between them."""
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax + aw + gap <= bx or bx + bw + gap <= ax or ay + ah + gap <= by or by + bh + gap <= ay
