"""GNOME's and KDE Plasma's Wayland compositors nested in the current (outer) X display, each with
XWayland, for scenarios that run the program through XWayland as a user of GNOME or Plasma on
Wayland does. The compositor opens its output as a window at the outer display's top-left corner
and takes its pointer from the outer pointer, so a position on the outer display is the same
position on the Wayland desktop; the outer screen is larger than the output, so the pointer can
wait outside the output and enter it from there.

mutter: `mutter --nested --wayland`, an 800 x 600 output; XWayland's display is in mutter's log and
its auth file is `.mutter-Xwaylandauth.*` in XDG_RUNTIME_DIR. gnome-shell: the same with GNOME's
top bar, and a private system bus it needs (NestedGnomeShell).

kwin: `kwin_wayland --xwayland --x11-display OUTER`. /usr/bin/kwin_wayland carries a file
capability (cap_sys_resource) that a sandbox may refuse to execute ("Operation not permitted"), so
a copy without it runs; the copy keeps the name kwin_wayland, which KWin's Qt platform plugin
checks. KWin starts a small script given as its application, which writes XWayland's display
(and XAUTHORITY) for the test."""

import contextlib
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from desktops import desktop_environment
from orvela import Failure, check, wait_until

SKIP = 77


class NestedCompositor:
    """The common part: a private runtime folder, the compositor's process group, the outer
    pointer. Subclasses give command(), xwayland() and OUTPUT."""

    name = ""
    OUTPUT = (0, 0)  # the output's size in pixels of the Wayland desktop

    def __init__(self, scale=1):
        self.scale = scale

    @classmethod
    def missing(cls):
        """The programs this compositor needs that are not installed."""
        return [p for p in cls.PROGRAMS if shutil.which(p) is None]

    def __enter__(self):
        self.outer_display = os.environ["DISPLAY"]
        self.folder = tempfile.mkdtemp(prefix=f"orvela-{self.name}-")
        os.chmod(self.folder, 0o700)
        self.log = os.path.join(self.folder, f"{self.name}.log")
        self.env = desktop_environment(self.folder)
        self.env["XDG_RUNTIME_DIR"] = self.folder
        self.processes = []
        try:
            # The outer pointer waits below the output and enters it once the compositor runs.
            self.move_pointer(self.OUTPUT[0] // 2, self.OUTPUT[1] * self.scale + 40)
            self.before_start()
            with open(self.log, "wb") as log:
                self.compositor = subprocess.Popen(self.command(), env=self.env, stdout=log,
                                                   stderr=subprocess.STDOUT, start_new_session=True)
            self.processes.append(self.compositor)
            wait_until(lambda: self.xwayland() is not None or self.compositor.poll() is not None,
                       f"{self.name} did not start XWayland", timeout=40)
            check(self.compositor.poll() is None, f"{self.name} exited: {self.log_tail()}")
            self.display, self.xauthority = self.xwayland()
            # XWayland may start only when the first client connects, and on a loaded machine
            # that first connection can take longer than any one attempt waits.
            try:
                wait_until(self.xwayland_answers, f"{self.name}'s XWayland does not answer", timeout=90)
            except Failure as failure:
                raise Failure(f"{failure}: {self.log_tail()}") from None
            self.after_start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def before_start(self):
        pass

    def after_start(self):
        pass

    def client_environment(self):
        """What an X11 program needs to run on this session's XWayland."""
        env = {"DISPLAY": self.display}
        if self.xauthority:
            env["XAUTHORITY"] = self.xauthority
        return env

    def use_xwayland(self):
        """Points this process's X clients (xdotool, xwininfo, the program) at XWayland until the
        session ends."""
        self.previous = {name: os.environ.get(name) for name in ("DISPLAY", "XAUTHORITY")}
        os.environ.update(self.client_environment())

    def xwayland_answers(self):
        try:
            result = subprocess.run(["xdpyinfo"], env=dict(os.environ, **self.client_environment()),
                                    capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            return False
        return result.returncode == 0

    def log_tail(self):
        with open(self.log, errors="replace") as f:
            return f.read()[-800:]

    def move_pointer(self, x, y):
        """Moves the pointer on the outer display, which the compositor turns into its own."""
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=self.outer_environment(),
                       capture_output=True, timeout=20)

    def outer_environment(self):
        env = dict(os.environ, DISPLAY=self.outer_display)
        env.pop("XAUTHORITY", None)
        return env

    def __exit__(self, *exc):
        for name, value in getattr(self, "previous", {}).items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        for process in reversed(self.processes):
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGTERM)
            process.wait()
            # XWayland and the D-Bus daemon share the group and may outlive the compositor's leader
            # for a moment, holding their display; a session started next must not meet them.
            deadline = time.time() + 10
            while group_alive(process.pid) and time.time() < deadline:
                time.sleep(0.05)
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGKILL)
        shutil.rmtree(self.folder, ignore_errors=True)


def group_alive(group):
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False


class NestedMutter(NestedCompositor):
    name = "mutter"
    PROGRAMS = ["mutter", "Xwayland", "dbus-run-session"]
    OUTPUT = (800, 600)  # mutter's nested output

    def command(self):
        return ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--wayland-display", "wayland-orvela"]

    def xwayland(self):
        with open(self.log, errors="replace") as f:
            found = re.search(r"Using public X11 display (:\d+)", f.read())
        auth = glob.glob(os.path.join(self.folder, ".mutter-Xwaylandauth.*"))
        return (found.group(1), auth[0]) if found and auth else None


class NestedGnomeShell(NestedMutter):
    """GNOME Shell, mutter's compositor with GNOME's top bar, in the same nested session. It
    needs a system bus (without one its background fails to load and it stops at start); a private
    D-Bus daemon with the session bus's rules serves as one. It starts in the overview, which
    Escape closes; its top bar is 32 pixels high and leaves the work area (0, 32, 800, 568)."""

    name = "gnome-shell"
    PROGRAMS = ["gnome-shell", "Xwayland", "dbus-run-session", "dbus-daemon"]
    TOP_BAR = 32

    def before_start(self):
        bus = os.path.join(self.folder, "system_bus")
        self.processes.append(subprocess.Popen(
            ["dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork", f"--address=unix:path={bus}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        wait_until(lambda: os.path.exists(bus), "the system bus did not start")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = f"unix:path={bus}"

    def command(self):
        return ["dbus-run-session", "--", "gnome-shell", "--nested", "--wayland", "--wayland-display",
                "wayland-orvela"]

    def after_start(self):
        # The keyboard of the outer display goes to the window under its pointer.
        self.move_pointer(self.OUTPUT[0] - 20, self.OUTPUT[1] - 20)
        deadline = time.time() + 30
        while not self.desktop_shown():
            check(time.time() < deadline, f"gnome-shell's overview did not close: {self.log_tail()}")
            subprocess.run(["xdotool", "key", "Escape"], env=self.outer_environment(), capture_output=True,
                           timeout=20)
            time.sleep(1)

    def desktop_shown(self):
        """The overview's dark grey has given way to the desktop's blue below the top bar, and
        XWayland has the top bar's work area."""
        import xpixels
        picture = xpixels.read_screen(self.OUTPUT[0] // 2, self.OUTPUT[1] - 40, 1, 1)
        if picture is None:
            return False
        red, _, blue = picture.at(0, 0)[:3]
        if blue < red + 60:
            return False
        result = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], env=dict(os.environ, **self.client_environment()),
                                capture_output=True, text=True, timeout=20)
        return f"0, {self.TOP_BAR}, " in result.stdout


class NestedKWin(NestedCompositor):
    name = "kwin"
    PROGRAMS = ["kwin_wayland", "Xwayland", "dbus-run-session"]
    OUTPUT = (1024, 768)

    def command(self):
        binary = os.path.join(self.folder, "bin", "kwin_wayland")
        os.makedirs(os.path.dirname(binary))
        shutil.copy(shutil.which("kwin_wayland"), binary)  # a plain copy carries no file capability
        self.display_file = os.path.join(self.folder, "xwayland-display")
        reporter = os.path.join(self.folder, "report-display")
        with open(reporter, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\necho "$DISPLAY $XAUTHORITY" > "{self.display_file}.new"\n'
                    f'mv "{self.display_file}.new" "{self.display_file}"\nexec sleep 100000\n')
        os.chmod(reporter, 0o755)
        return ["dbus-run-session", "--", binary, "--xwayland", "--x11-display", self.outer_display,
                "--socket", "wayland-orvela", "--width", str(self.OUTPUT[0]), "--height", str(self.OUTPUT[1]),
                "--scale", str(self.scale), reporter]

    def xwayland(self):
        if not os.path.exists(self.display_file):
            return None
        with open(self.display_file, encoding="utf-8") as f:
            parts = f.read().split()
        return (parts[0], parts[1] if len(parts) > 1 else None) if parts else None


def main(compositor, scenario, screen_size):
    """Runs scenario (given the program) on an outer display of screen_size, or reports the test
    skipped where the compositor's programs are not installed."""
    import sys
    from desktops import run
    missing = compositor.missing()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs them)")
        sys.exit(SKIP)
    run(scenario, sys.argv[1], desktop=[], size=screen_size)


def x_pointer():
    """Where the X server (XWayland) sees the pointer: (x, y, window under it or the root)."""
    result = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, timeout=20)
    values = dict(line.split("=", 1) for line in result.stdout.split())
    return int(values["X"]), int(values["Y"]), values["WINDOW"]


def inside(point, rect):
    x, y, width, height = rect
    return x <= point[0] < x + width and y <= point[1] < y + height


def leave_and_hover_back(compositor, executable, full_place, away_points, saved=None):
    """The program opens at full_place (absolute, in the Wayland desktop's pixels); each time the
    pointer enters it and then goes to one of away_points on the empty desktop, the X server loses
    sight of the pointer and the window must become its ghost at the middle of its place, and grow
    back to its place when the pointer rests on the ghost. Every move is one jump: the pointer
    enters the window and leaves it without moving inside (see test_wayland_kwin.py). saved is a
    place saved before the start (orvela.saved_place), if any."""
    from orvela import Program, TemporaryHome, write_json
    with compositor as session, TemporaryHome() as home:
        if saved is not None:
            write_json(home.settings_file(), saved)
        session.use_xwayland()
        scale = session.scale
        program = Program(executable, home)
        try:
            program.wait_for_window(timeout=30)
            program.wait_for_geometry(full_place, timeout=8)
            x, y, width, height = full_place
            ghost = (x + width // 4, y + height // 4, width // 2, height // 2)
            centre = (x + width // 2, y + height // 2)
            session.move_pointer(away_points[-1][0] * scale, away_points[-1][1] * scale)
            time.sleep(0.3)
            check(program.geometry() == full_place, f"the window left its place: {program.geometry()}")

            session.move_pointer(centre[0] * scale, centre[1] * scale)
            wait_until(lambda: x_pointer() == (*centre, program.window),
                       f"XWayland did not see the pointer enter the window: {x_pointer()}")
            for index, away in enumerate(away_points):
                check(not inside(away, full_place), f"{away} is on the window")
                session.move_pointer(away[0] * scale, away[1] * scale)
                wait_until(lambda: x_pointer()[2] != program.window,
                           f"XWayland still sees the pointer on the window after it moved to {away}: {x_pointer()}")
                program.wait_for_geometry(ghost, timeout=4)
                time.sleep(0.5)  # the ghost settles; a pointer that enters it meanwhile must move again

                # Each time at another point: the X server reports a pointer that left and came back
                # to the very same point as one that never moved, under which a ghost stays.
                on_ghost = (ghost[0] + ghost[2] // 2 + 7 * (index + 1), ghost[1] + ghost[3] // 2 + 7 * (index + 1))
                session.move_pointer(on_ghost[0] * scale, on_ghost[1] * scale)
                wait_until(lambda: program.geometry() == full_place,
                           f"{session.name} at scale {scale}: the ghost stands at {program.geometry()} with the "
                           f"pointer resting on it at {x_pointer()}, after a leave to {away}", timeout=4)

            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()
