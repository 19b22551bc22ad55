"""The private X display each scenario runs on (Xvfb or Xorg's dummy driver), the desktop programs
started on it (window managers, compositors, a panel), what they publish on the root window, and
run(), which runs one scenario on such a display."""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import xpixels
from orvela import Failure, check, wait_until
from xinput import xdotool


def desktop_from_environment():
    """The desktop programs ORVELA_E2E_DESKTOP names, e.g. "openbox,picom": the scenarios that
    matter run once more under a window manager and a compositor. Unset means a bare X server."""
    return [name for name in os.environ.get("ORVELA_E2E_DESKTOP", "").split(",") if name]


def desktop_environment(folder):
    """The environment of a desktop program: the display's folder as its home, its settings and
    runtime folders inside it, no accessibility bus."""
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"),
                XDG_CACHE_HOME=os.path.join(folder, ".cache"), XDG_DATA_HOME=os.path.join(folder, ".local"),
                XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1")


def active_window():
    """The window the window manager has made active (_NET_ACTIVE_WINDOW); None without a window
    manager or while none is."""
    text = root_property("_NET_ACTIVE_WINDOW")
    items = [int(item, 16) for item in text.split("#", 1)[-1].replace(",", " ").split() if item.startswith("0x")]
    return items[0] if items and items[0] != 0 else None


def wait_for_focus(*windows):
    """Under a window manager, waits until it has made one of the windows active: it hands the
    focus to a new or clicked window in its own time (mutter on a busy machine took more than
    0.3 s), and a user types once it has. Without a window manager the program takes the X input
    focus itself, also in its own time."""
    wanted = [int(w) for w in windows]
    if not window_manager_running():
        wait_until(lambda: xdotool("getwindowfocus") in [str(w) for w in wanted],
                   f"the focus stays with {xdotool('getwindowfocus')}, not {wanted}")
        time.sleep(0.3)  # and the program has heard of it
        return
    try:
        wait_until(lambda: active_window() in wanted, "")
    except Failure:
        # KDE's crash dialog (drkonqi) takes the focus when kwin_x11 crashes.
        active = active_window()
        owner = subprocess.run(["xprop", "-id", str(active or 0), "WM_CLASS", "WM_NAME"], capture_output=True,
                               text=True, timeout=10).stdout.replace("\n", " ")
        raise Failure(f"the focus stays with {active} ({owner.strip()}), not {wanted}")
    time.sleep(0.3)  # and the program has heard of it


def work_area_height():
    """The height of _NET_WORKAREA's first rectangle; None while there is none."""
    items = root_property("_NET_WORKAREA").split("=", 1)[-1].replace(",", " ").split()
    return int(items[3]) if len(items) >= 4 and items[3].isdigit() else None


def window_manager_running():
    return root_property("_NET_SUPPORTING_WM_CHECK") != ""


def window_manager_ready():
    """A window manager runs and has published its work area: a program started earlier sees the
    displays without their scales (JUCE reads those once a work area exists)."""
    return window_manager_running() and work_area_height() is not None


def root_property(name):
    result = subprocess.run(["xprop", "-root", name], capture_output=True, text=True, timeout=10)
    return result.stdout if "not found" not in result.stdout and "no such atom" not in result.stdout else ""


# Xorg's dummy video driver: no hardware, only memory; 256 MB of it for large screens.
DUMMY_XORG_CONFIG = """Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {width} {height}
    EndSubSection
EndSection
"""


class PrivateDisplay:
    """A private X server for one scenario (Xvfb, or Xorg's dummy driver: server_command), so no
    other test's windows take its focus or pointer, with the desktop programs asked for:
    "xsettings" (xsettingsd serving the given settings), "openbox" or "xfwm4" (window managers;
    xfwm4 composites by itself), "mutter" and "kwin" (GNOME's and KDE Plasma's window managers in
    their X11 sessions, each compositing by itself with OpenGL through Mesa's llvmpipe),
    "plasmashell" (KDE Plasma's desktop and panel, after "kwin") and
    "picom" (picom's XRender compositor; "picom-shadows" with its drop shadows). Each is running
    when the block starts."""

    def __init__(self, desktop=None, xsettings=None, size="1920x1080", server="xvfb"):
        self.desktop = desktop_from_environment() if desktop is None else list(desktop)
        self.xsettings = xsettings or {}
        self.size = size
        self.server_kind = server
        self.helpers = {}
        self.folder = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="orvela-desktop-")
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(self.server_command(write_end), pass_fds=(write_end,),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if number == "":
            log = os.path.join(self.folder, "Xorg.log")
            text = open(log, errors="replace").read()[-800:] if os.path.exists(log) else ""
            shutil.rmtree(self.folder, ignore_errors=True)
            raise Failure(f"{self.server_kind} did not start {text}")
        self.previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = ":" + number
        try:
            if self.xsettings:
                self.start("xsettings")
            for name in ("openbox", "xfwm4", "mutter", "kwin", "lagging-wm", "plasmashell", "picom", "picom-shadows"):
                if name in self.desktop:
                    self.start(name)
        except BaseException:
            self.__exit__()
            raise
        return self

    def server_command(self, display_fd):
        """The X server: "xvfb" (one output), or "xorg-dummy", Xorg with its dummy video driver,
        whose sixteen outputs can be switched on and placed like real monitors (set_monitors)."""
        # -noreset: the server would otherwise reset whenever its last client leaves, and a
        # desktop program connecting just then finds no display.
        options = ["-displayfd", str(display_fd), "-nolisten", "tcp", "-noreset"]
        if self.server_kind == "xvfb":
            return ["Xvfb", "-screen", "0", f"{self.size}x24"] + options
        check(self.server_kind == "xorg-dummy", f"unknown X server {self.server_kind}")
        width, height = self.size.split("x")
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(DUMMY_XORG_CONFIG.format(width=width, height=height))
        return ["Xorg", "-config", config, "-logfile", os.path.join(self.folder, "Xorg.log")] + options

    def start(self, name):
        """Starts one desktop program and waits until it has taken over its part of the display."""
        log_path = os.path.join(self.folder, f"{name}.log")
        if name == "xsettings":
            config = os.path.join(self.folder, "xsettingsd.conf")
            with open(config, "w", encoding="utf-8") as f:
                f.writelines(f"{key} {value}\n" for key, value in self.xsettings.items())
            command, ready = ["xsettingsd", "-c", config], lambda: xpixels.selection_owner("_XSETTINGS_S0") != 0
        elif name == "openbox":
            command, ready = ["openbox", "--sm-disable"], window_manager_ready
        elif name == "xfwm4":
            # xfwm4 reads its settings through xfconf, which needs a D-Bus session of its own.
            command, ready = ["dbus-run-session", "xfwm4", "--sm-client-disable"], window_manager_ready
        elif name in ("mutter", "kwin"):
            # Each needs a D-Bus session; both take the screen as window and compositing manager.
            program = ["mutter", "--x11"] if name == "mutter" else ["kwin_x11"]
            command = ["dbus-run-session", "--"] + program + ["--replace"]
            # kwin_x11 publishes no work area of its own (plasmashell's panel brings one).
            manager_ready = window_manager_ready if name == "mutter" else window_manager_running
            ready = lambda: manager_ready() and xpixels.selection_owner("_NET_WM_CM_S0") != 0
        elif name == "plasmashell":
            # KDE Plasma's desktop and panel; its panel's strut takes the bottom of the work area.
            command = ["dbus-run-session", "--", "plasmashell"]
            ready = lambda: work_area_height() not in (None, self.screen_height())
        elif name == "lagging-wm":
            # A window manager that carries out each move late, one every 40 ms (lagging_wm.py).
            script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lagging_wm.py")
            command = [sys.executable, script, "40"]
            ready = lambda: os.path.exists(log_path) and "ready" in open(log_path, errors="replace").read()
        elif name in ("picom", "picom-shadows"):
            command = ["picom", "--backend", "xrender"] + (["--shadow"] if name == "picom-shadows" else [])
            ready = lambda: xpixels.selection_owner("_NET_WM_CM_S0") != 0
        else:
            raise Failure(f"unknown desktop program {name}")
        # Each in a process group of its own, which stop() ends whole with the D-Bus daemons
        # xfwm4, mutter and kwin bring along; NO_AT_BRIDGE keeps GTK from starting an accessibility
        # bus. Their settings and runtime files stay in the display's folder.
        with open(log_path, "wb") as log:
            self.helpers[name] = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                                  start_new_session=True, env=desktop_environment(self.folder))
        # mutter and kwin take a few seconds to set up OpenGL on a busy machine.
        wait_until(lambda: ready() or self.helpers[name].poll() is not None, f"{name} did not start", timeout=30)
        if self.helpers[name].poll() is not None:
            with open(log_path, errors="replace") as f:
                raise Failure(f"{name} exited at start: {f.read()[-600:]}")

    def screen_height(self):
        return int(self.size.split("x")[1])

    def crashed_programs(self):
        """The desktop programs started here that have exited or crashed since (KDE's programs
        report a crash through KCrash, which may restart them)."""
        crashed = []
        for name, helper in self.helpers.items():
            with open(os.path.join(self.folder, f"{name}.log"), errors="replace") as log:
                if helper.poll() is not None or "KCrash" in log.read():
                    crashed.append(name)
        return crashed

    def stop(self, name):
        helper = self.helpers.pop(name)
        with contextlib.suppress(ProcessLookupError):
            os.killpg(helper.pid, signal.SIGTERM)
        helper.wait()

    def __exit__(self, *exc):
        for name in list(self.helpers):
            self.stop(name)
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def set_monitors(*monitors):
    """Divides the display into the monitors given as (x, y, width, height). On Xorg's dummy
    driver these are its outputs, switched on and placed as RandR outputs of real monitors are
    (JUCE lists those when a window manager publishes _NET_WORKAREA); the outputs not named are
    switched off and the screen shrinks to the monitors. On Xvfb, which has one output, they
    are RandR 1.5 monitors, which the server reports through Xinerama (JUCE lists those
    without a window manager)."""
    listed = subprocess.run(["xrandr"], capture_output=True, text=True, timeout=10).stdout
    outputs = [line.split()[0] for line in listed.splitlines() if line.startswith("DUMMY")]
    if outputs:
        set_dummy_outputs(sorted(outputs, key=lambda name: int(name[len("DUMMY"):])), monitors)
    else:
        set_randr_monitors(monitors)


def set_dummy_outputs(outputs, monitors):
    right = max(x + width for x, _, width, _ in monitors)
    bottom = max(y + height for _, y, _, height in monitors)
    command = ["xrandr", "--fb", f"{right}x{bottom}"]
    for index, name in enumerate(outputs):
        if index < len(monitors):
            x, y, width, height = monitors[index]
            # An output without a monitor attached lists no modes; the screen's modes serve.
            subprocess.run(["xrandr", "--addmode", name, f"{width}x{height}"], capture_output=True, timeout=10)
            command += ["--output", name, "--mode", f"{width}x{height}", "--pos", f"{x}x{y}"]
        else:
            command += ["--output", name, "--off"]
    subprocess.run(command, check=True, capture_output=True, timeout=10)


def set_randr_monitors(monitors):
    listed = subprocess.run(["xrandr", "--listmonitors"], capture_output=True, text=True, timeout=10).stdout
    for name in [line.split()[1].lstrip("+*") for line in listed.splitlines()[1:]]:
        if name.startswith("MONITOR"):
            subprocess.run(["xrandr", "--delmonitor", name], check=True, capture_output=True, timeout=10)
    for index, (x, y, width, height) in enumerate(monitors):
        # The first monitor takes over the screen's one output; the others stand on their own.
        output = "screen" if index == 0 else "none"
        geometry = f"{width}/{width // 4}x{height}/{height // 4}+{x}+{y}"
        subprocess.run(["xrandr", "--setmonitor", f"MONITOR{index}", geometry, output],
                       check=True, capture_output=True, timeout=10)


def run(test, executable, **display_options):
    """Runs one scenario on its own display (PrivateDisplay's options; by default the desktop
    programs of ORVELA_E2E_DESKTOP) and turns a failure into a non-zero exit code. A scenario that
    takes a second argument gets the display, to start or stop desktop programs on it. A scenario
    that failed while a desktop program crashed (kwin_x11 did, about once in 80 starts here) runs
    once more on a fresh display: that crash is the desktop's, not the program's."""
    import sys
    for attempt in range(2):
        try:
            with PrivateDisplay(**display_options) as display:
                try:
                    if test.__code__.co_argcount >= 2:
                        test(executable, display)
                    else:
                        test(executable)
                except Failure as failure:
                    crashed = display.crashed_programs()
                    if not crashed or attempt > 0:
                        raise
                    print(f"{', '.join(crashed)} crashed during the scenario ({failure}); running it once more",
                          file=sys.stderr)
                    continue
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            sys.exit(1)
        print("passed")
        return
