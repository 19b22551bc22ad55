"""Helpers for the scale benchmark and the soak test: many ORVELA Timer processes on one private
display of SCREEN's size, sharing one temporary HOME (and so one state folder), and
what they write there."""

import ctypes
import ctypes.util
import fcntl
import glob
import json
import os
import select
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktops import PrivateDisplay  # noqa: E402,F401
from orvela import Failure, Program, TemporaryHome, check, wait_until  # noqa: E402,F401
from xinput import move_pointer, xdotool  # noqa: E402,F401

FULL_SIZE = (500, 520)
GHOST_SIZE = (250, 260)
SCREEN = (3840, 2160)  # room for the ghosts of 32 windows side by side


class SharedHome(TemporaryHome):
    """One temporary HOME for every process; with probe (the path of flock-probe.so) each process
    records its lock waits into the folder waits_folder."""

    def __init__(self, probe=None):
        self.probe = probe

    def __enter__(self):
        super().__enter__()
        self.waits_folder = os.path.join(self.path, "lock-waits")
        os.makedirs(self.waits_folder)
        return self

    def environment(self):
        env = super().environment()
        if self.probe:
            env["LD_PRELOAD"] = os.path.abspath(self.probe)
            env["ORVELA_FLOCK_PROBE_DIR"] = self.waits_folder
        return env

    def lock_waits_ms(self, pid, first=0):
        """The lock waits of process pid from its call number first on, in milliseconds."""
        try:
            with open(os.path.join(self.waits_folder, f"{pid}.waits"), "rb") as f:
                (count,) = struct.unpack("<Q", f.read(8))
                count = min(count, 1 << 20)
                f.seek(8 + 8 * first)
                data = f.read(8 * max(0, count - first))
        except (OSError, struct.error):
            return []
        return [ns / 1e6 for ns in struct.unpack(f"<{len(data) // 8}Q", data)]

    def lock_wait_count(self, pid):
        try:
            with open(os.path.join(self.waits_folder, f"{pid}.waits"), "rb") as f:
                return struct.unpack("<Q", f.read(8))[0]
        except (OSError, struct.error):
            return 0

    def occupancy_text(self, name):
        try:
            with open(self.state_file("GhostLayout", name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def issue_global_ghost(self):
        """Writes a Global Ghost command as a window would: under the global ghost lock, into a
        temporary sibling renamed over the command file."""
        locks = self.state_file("Locks")
        os.makedirs(locks, mode=0o700, exist_ok=True)
        core = self.state_file("Core")
        os.makedirs(core, exist_ok=True)
        with open(os.path.join(locks, "ORVELA-Global-Ghost-v1.lock"), "a+") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            target = os.path.join(core, "global-ghost.json")
            temporary = target + f".tmp-bench-{os.getpid()}"
            with open(temporary, "w", encoding="utf-8") as f:
                f.write(json.dumps({"command": "ghost-all", "issuedAt": int(time.time() * 1000) / 1000.0},
                                   separators=(",", ":")))
            os.replace(temporary, target)


def start_family(executable, home, count, settle=0.0):
    """Starts count processes one after the other, each once the one before shows its window."""
    programs = []
    for _ in range(count):
        program = Program(executable, home)
        program.wait_for_window()
        programs.append(program)
    time.sleep(settle)
    return programs


def pointer_position():
    values = dict(item.split(":", 1) for item in xdotool("getmouselocation").split() if ":" in item)
    return int(values["x"]), int(values["y"])


def contains(rectangle, point):
    x, y, width, height = rectangle
    return x <= point[0] < x + width and y <= point[1] < y + height


def cpu_seconds(pid):
    """Run time of all live threads of pid, in seconds (0 once the process is gone)."""
    total_ns = 0
    try:
        for task in glob.glob(f"/proc/{pid}/task/*"):
            with open(os.path.join(task, "schedstat")) as f:
                total_ns += int(f.read().split()[0])
        return total_ns / 1e9
    except (OSError, ValueError, IndexError):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            return 0.0


def voluntary_switches(pid):
    """Sleeps of all threads of pid; each one ends in a wake-up."""
    total = 0
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(os.path.join(task, "status")) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def percentile(values, fraction):
    """The value below which the given fraction of values lies (nearest rank)."""
    if not values:
        return None
    ordered = sorted(values)
    rank = max(1, int(-(-fraction * len(ordered) // 1)))
    return ordered[min(rank, len(ordered)) - 1]


# ---------------------------------------------------------------------------------------------
# X events of the root window


class _XEvent(ctypes.Structure):
    # The common head of XCreateWindowEvent, XMapEvent and XConfigureEvent on LP64, padded to
    # the size of the XEvent union.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("padding", ctypes.c_char * 160)]


_MAP_NOTIFY = 19
_CONFIGURE_NOTIFY = 22
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def _load_xlib():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class WindowEvents:
    """Records, with the monotonic time of arrival, every map and every geometry change of the
    top-level windows on the current display."""

    def __enter__(self):
        self.x11 = _load_xlib()
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("cannot open the X display")
        self.x11.XSelectInput(self.display, self.x11.XDefaultRootWindow(self.display), _SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XSync(self.display, 0)
        self.lock = threading.Lock()
        self.maps = []        # (time, window)
        self.configures = []  # (time, window, (x, y, width, height))
        self.stopping = False
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping = True
        self.thread.join()
        self.x11.XCloseDisplay(self.display)

    def _read(self):
        fd = self.x11.XConnectionNumber(self.display)
        event = _XEvent()
        while not self.stopping:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(event))
                now = time.monotonic()
                with self.lock:
                    if event.type == _MAP_NOTIFY:
                        self.maps.append((now, event.window))
                    elif event.type == _CONFIGURE_NOTIFY:
                        self.configures.append((now, event.window, (event.x, event.y, event.width, event.height)))
            select.select([fd], [], [], 0.02)

    def map_time(self, window):
        with self.lock:
            return next((t for t, w in self.maps if w == window), None)

    def rectangles_since(self, window, start):
        with self.lock:
            return [(t, r) for t, w, r in self.configures if w == window and t >= start]
