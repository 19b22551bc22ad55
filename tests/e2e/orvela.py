"""Helpers for end-to-end tests that drive the real ORVELA Timer under an X display."""

import contextlib
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class TemporaryHome:
    """A private HOME (and XDG_CONFIG_HOME) so the program never sees the user's files."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="orvela-e2e-")
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)

    def environment(self):
        env = dict(os.environ)
        env["HOME"] = self.path
        env["XDG_CONFIG_HOME"] = os.path.join(self.path, ".config")
        return env

    def state_file(self, *parts):
        return os.path.join(self.path, ".config", "ORVELA", *parts)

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


def move_pointer(x, y):
    xdotool("mousemove", str(x), str(y))


def click_at(x, y):
    move_pointer(x, y)
    time.sleep(0.3)
    xdotool("click", "1")


def press_keys(*keys):
    xdotool("key", *keys)


def drag(start, end, steps=10):
    """Presses the left button at start, moves to end in steps and releases it."""
    move_pointer(*start)
    time.sleep(0.2)
    xdotool("mousedown", "1")
    for i in range(1, steps + 1):
        move_pointer(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(0.03)
    time.sleep(0.1)
    xdotool("mouseup", "1")


def hold_key(key):
    xdotool("keydown", key)


def release_key(key):
    xdotool("keyup", key)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f)


def xdotool(*args, timeout=20):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    return result.stdout.strip() if result.returncode == 0 else ""


class Program:
    """One running orvela-timer process and its window."""

    def __init__(self, executable, home, capture_output=False):
        # The output goes to a file outside the home, which a scenario may have made unwritable.
        self.output = tempfile.TemporaryFile() if capture_output else None
        self.process = subprocess.Popen([executable], env=home.environment(),
                                        stdout=self.output or subprocess.DEVNULL,
                                        stderr=subprocess.STDOUT if capture_output else subprocess.DEVNULL)
        self.window = None

    def printed(self):
        """Everything the program wrote to its standard output and error (capture_output only)."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def wait_for_window(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            check(self.process.poll() is None, "the program exited before its window appeared")
            found = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
            if found:
                self.window = found.split()[0]
                time.sleep(0.5)  # let the program finish handling its own start-up events
                return self.window
            time.sleep(0.1)
        raise Failure("the window did not appear")

    def visible_windows(self):
        found = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
        return found.split() if found else []

    def geometry(self, window=None):
        out = xdotool("getwindowgeometry", "--shell", window or self.window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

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
        xdotool("windowmove", "--sync", self.window, str(x), str(y))
        self.wait_for_geometry((x, y) + self.geometry()[2:])
        time.sleep(0.5)

    def wait_for_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not quit")

    def stop(self, sig=signal.SIGINT, timeout=15):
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


def ghost_and_back(program, away=(1850, 1050)):
    """Leaves the full-size window until it is a ghost of half its size, then rests on the ghost
    until the window is back where it was."""
    full = program.geometry()
    x, y, width, height = full
    move_pointer(x + width // 2, y + height // 2)
    time.sleep(0.4)
    move_pointer(*away)
    program.wait_for_size(width // 2, height // 2, timeout=3)
    time.sleep(0.3)  # any slide to a free place ends within 220 ms
    gx, gy, gwidth, gheight = program.geometry()
    move_pointer(gx + gwidth // 2, gy + gheight // 2)
    time.sleep(0.1)
    move_pointer(gx + gwidth // 2 + 5, gy + gheight // 2 + 5)
    program.wait_for_geometry(full, timeout=3)


def quits_quietly(program):
    """Checks that the program showed no window but its own (no dialog), quits with exit code 0
    on SIGINT and printed nothing (capture_output)."""
    windows = program.visible_windows()
    check(len(windows) == 1, f"{len(windows)} windows: something besides the timer appeared")
    check(program.stop() == 0, "non-zero exit after SIGINT")
    if program.output is not None:
        printed = program.printed()
        check(printed == "", f"the program printed: {printed[:500]}")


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


class PrivateDisplay:
    """A private Xvfb for one scenario, so no other test's windows take its focus or pointer."""

    def __init__(self, width=1920, height=1080):
        self.size = f"{width}x{height}x24"

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        check(number != "", "Xvfb did not start")
        self.previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = ":" + number
        return self

    def __exit__(self, *exc):
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous
        self.server.terminate()
        self.server.wait()


def run(test, executable):
    """Runs one scenario on its own display and turns a failure into a non-zero exit code."""
    import sys
    try:
        with PrivateDisplay():
            test(executable)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("passed")
