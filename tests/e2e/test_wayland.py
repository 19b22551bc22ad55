"""A Wayland session: the program runs through XWayland under weston, nested in a private Xvfb,
beside weston-terminal as a native Wayland window filling the rest of the screen.

Once the pointer moves from the window onto the terminal, the X server no longer learns where it
is and keeps reporting the last position it saw, inside the window. The window must still leave
to its ghost and grow back when the pointer rests on the ghost, more than once.

weston takes its pointer from its output window on the outer Xvfb, by relative motion from where
the outer pointer entered that window; so the outer pointer enters it once from outside (the outer
screen is taller than weston's output) and stays inside, and every position is then exact.

weston places X11 windows itself and does not let them move themselves: the window opens where
weston puts it, does not follow a drag, and its ghost shrinks in place at the window's corner.
weston does not tell the program when it keeps the window from moving (no ConfigureNotify); the
program must find out and record where the window really stands, and take the pointer on the
ghost where it really stands as hovering. The window is recognised as ghost or full-size by size."""

import re
import subprocess
import time

import xpixels
from nested_wayland import NestedCompositor, main, x_pointer
from orvela import Program, TemporaryHome, bounds_of, check, wait_until

# An output not much larger than the window, which weston places anywhere it fits.
OUTPUT_WIDTH, OUTPUT_HEIGHT = 900, 640
OUTER_SCREEN = "900x700"  # room below weston's output for the outer pointer to enter it from
TERMINAL_POINT = (880, 620)  # on the maximised terminal, beside and below any place of the window
AWAY_POINTS = [(880, 150), (880, 600), (15, 620), (15, 200)]  # on the terminal, at its edges


class NestedWeston(NestedCompositor):
    """weston with its X11 backend on the current (outer) display, XWayland enabled, a maximised
    weston-terminal, and the screen never locked. weston writes its log, which gives XWayland's
    display, to its standard error."""

    name = "weston"
    PROGRAMS = ["weston", "weston-terminal", "Xwayland"]
    OUTPUT = (OUTPUT_WIDTH, OUTPUT_HEIGHT)

    def before_start(self):
        self.env["WAYLAND_DISPLAY"] = "wayland-orvela"  # where weston-terminal finds weston

    def command(self):
        return ["weston", "--backend=x11-backend.so", f"--width={OUTPUT_WIDTH}", f"--height={OUTPUT_HEIGHT}",
                "--use-pixman", "--idle-time=0", "--xwayland", "--socket=wayland-orvela", "--no-config"]

    def xwayland(self):
        with open(self.log, errors="replace") as f:
            found = re.search(r"xserver listening on display (:\d+)", f.read())
        return (found.group(1), None) if found else None

    def after_start(self):
        # In a session of its own, which __exit__ ends whole.
        self.processes.append(subprocess.Popen(["weston-terminal", "--maximized"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                               start_new_session=True))
        wait_until(self.terminal_shown, "weston-terminal did not show", timeout=20)
        self.move_pointer(*TERMINAL_POINT)

    @staticmethod
    def terminal_shown():
        # The maximised terminal's black face covers weston's grey desktop.
        picture = xpixels.read_screen(*TERMINAL_POINT, 1, 1)
        return picture is not None and picture.at(0, 0)[:3] == (0, 0, 0)

    def press(self, down):
        """Presses (or releases) the left button on the outer Xvfb."""
        subprocess.run(["xdotool", "mousedown" if down else "mouseup", "1"], env=self.outer_environment(),
                       capture_output=True, timeout=20)

    def rest_on(self, point):
        self.move_pointer(*point)
        time.sleep(0.1)
        self.move_pointer(point[0] + 5, point[1] + 5)


def inside(point, rect, margin=0):
    x, y, width, height = rect
    return x - margin <= point[0] < x + width + margin and y - margin <= point[1] < y + height + margin


def recorded(home, key):
    return bounds_of(home.read_json(home.settings_file())[key]["bounds"])


def records_where_it_stands(program, home, key):
    """Waits until the settings file gives the window's place (key "visible" or "ghost") as the
    X server has it; returns that place."""
    wait_until(lambda: recorded(home, key) == program.geometry(),
               f"the window stands at {program.geometry()}, the program records {key} {recorded(home, key)}")
    return program.geometry()


def drag_header(weston, full):
    start = (full[0] + 100, full[1] + 20)
    weston.move_pointer(*start)
    time.sleep(0.2)
    weston.press(True)
    for step in range(1, 11):
        weston.move_pointer(start[0] + 15 * step, start[1] + 10 * step)
        time.sleep(0.03)
    weston.press(False)


def scenario(executable):
    with NestedWeston() as weston, TemporaryHome() as home:
        weston.use_xwayland()
        program = Program(executable, home)
        try:
            program.wait_for_window()
            check(program.geometry()[2:] == (500, 520), f"window size {program.geometry()[2:]}")
            # weston chose the place, not the saved (100, 100); the program records weston's place.
            full = records_where_it_stands(program, home, "visible")

            # weston does not let the window follow a drag; the program keeps recording its place.
            drag_header(weston, full)
            check(records_where_it_stands(program, home, "visible") == full, "weston let the window move")

            centre = (full[0] + 250, full[1] + 260)
            weston.move_pointer(*centre)
            wait_until(lambda: x_pointer() == (*centre, program.window), "XWayland did not see the pointer enter")

            # Two places on the terminal away from the window, wherever weston put it.
            for away in [p for p in AWAY_POINTS if not inside(p, full, margin=10)][:2]:
                last_seen = x_pointer()[:2]
                weston.move_pointer(*away)
                # The X server keeps the last position it saw, over no window of its own.
                wait_until(lambda: x_pointer()[2] != program.window,
                           f"XWayland still sees the pointer on the window after moving to {away}: {x_pointer()}")
                check(x_pointer()[:2] == last_seen, f"XWayland followed the pointer onto a Wayland window: {x_pointer()}")
                # Timing is checked on X11 (the hover's p99); here three nested servers share a
                # loaded machine, so only the outcome is waited for.
                program.wait_for_size(250, 260, timeout=8)

                # weston keeps the ghost at the window's corner; the program learns that and
                # takes the pointer resting there as resting on its ghost.
                gx, gy, gwidth, gheight = records_where_it_stands(program, home, "ghost")
                weston.rest_on((gx + gwidth // 2, gy + gheight // 2))
                program.wait_for_size(500, 520, timeout=8)
                records_where_it_stands(program, home, "visible")

            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    main(NestedWeston, scenario, OUTER_SCREEN)
