"""The Windows build at display scales 150 % and 200 % under Wine (the prefix's LogPixels 144 and
192; 96 first, as the reference), on a 3840 x 2160 screen with openbox. At each scale the window
opens at a place saved at 100 % with the same logical numbers, so physically scaled and on the
screen; it covers its logical size times the scale; its countdown text is drawn at the screen's
resolution (its glyph edges are as narrow as at 100 %, where a stretched 100 % picture has them
about twice as wide); a drag by its header is saved in logical pixels; the ghost stands where its
logical rectangle in the occupancy and settings files says, times the scale; and after quitting
the settings file holds logical bounds with the display's logical size and its scale."""

import contextlib
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import xpixels  # noqa: E402
from desktops import run  # noqa: E402
from orvela import (WINE_PREFIX, Failure, Program, TemporaryHome, bounds_of, check, occupancy,  # noqa: E402
                    saved_place, wait_until, write_json)
from xinput import drag, move_pointer  # noqa: E402

SCREEN = (3840, 2160)
# (LogPixels, scale): 96 first, whose countdown text is the one the others are measured against.
SCALES = [(96, 1.0), (144, 1.5), (192, 2.0)]
SAVED_AT_SCALE_ONE = (300, 200, 500, 520)
MOVED_TO = (400, 300)  # where the window is dragged
# The countdown's digits in the window, in logical pixels.
COUNTDOWN_TEXT = (120, 175, 260, 60)
AWAY = (3700, 2100)
# Seconds to wait for the program to follow the pointer or a move: generous, as Wine on a loaded
# machine answered more than ten times slower than on a quiet one (waits end once the state holds).
PATIENCE = 30


def set_display_scale(dots_per_inch):
    """Sets the prefix's LogPixels and waits for its wineserver to end (it saves the registry
    then), so the next program starts a server that reads the new value."""
    env = dict(os.environ, WINEPREFIX=WINE_PREFIX, WINEDEBUG="-all")
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dots_per_inch), "/f"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=True)
    subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    with open(os.path.join(WINE_PREFIX, "user.reg"), encoding="utf-8", errors="replace") as f:
        registry = f.read()
    desktop = re.search(r"^\[Control Panel\\\\Desktop\][^\n]*\n(.*?)(?:\n\[|\Z)", registry, re.S | re.M)
    check(desktop and f'"LogPixels"=dword:{dots_per_inch:08x}' in desktop.group(1),
          f"the prefix's registry does not hold LogPixels {dots_per_inch}")


def scaled(rect, scale):
    return tuple(round(v * scale) for v in rect)


def near(a, b, tolerance=1):
    """Rectangles equal within a pixel: a logical odd number at 150 % lies between two pixels."""
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def saved(home, key):
    return home.read_json(home.settings_file())[key]


def glyph_edge_width(program, scale):
    """The mean number of half-lit pixels between the dark face and a lit pixel of the countdown's
    digits, along rows and columns (about 0.8 for text drawn at the screen's resolution, at any
    scale; a picture stretched by 1.5 or 2 has 1.5 or more). Waits until the digits are drawn."""
    x, y, _, _ = program.geometry()
    cx, cy, cw, ch = scaled(COUNTDOWN_TEXT, scale)
    lines = []

    def drawn():
        picture = xpixels.read_screen(x + cx, y + cy, cw, ch)
        if picture is None:
            return False
        rows = [[sum(picture.at(c, r)[:3]) / 3 for c in range(cw)] for r in range(ch)]
        low, high = min(min(row) for row in rows), max(max(row) for row in rows)
        if high - low < 128:
            return False

        def kind(v):  # 0 dark, 1 between, 2 lit
            return 0 if v < low + 0.2 * (high - low) else 2 if v > low + 0.8 * (high - low) else 1

        grid = [[kind(v) for v in row] for row in rows]
        lines[:] = grid + [list(column) for column in zip(*grid)]
        return True

    wait_until(drawn, "the countdown's digits were not drawn", PATIENCE)
    widths = []
    for line in lines:
        last, between = None, 0
        for kind in line:
            if kind == 1:
                between += 1
                continue
            if last is not None and kind != last:
                widths.append(between)
            last, between = kind, 0
    check(len(widths) > 500, f"only {len(widths)} glyph edges in the countdown")
    return sum(widths) / len(widths)


def leave_to_ghost(program, home, scale):
    """Leaves the window (the pointer in it once, then far away) until it stands as a ghost at its
    occupancy entry's logical rectangle times the scale; returns that entry's rectangle."""
    x, y, width, height = program.geometry()
    ghost_size = (round(width / 2), round(height / 2))
    deadline = time.time() + PATIENCE
    while program.geometry()[2:] != ghost_size:
        # The window leaves only once it has heard of the pointer inside it, which a loaded
        # machine may not have passed on before the pointer went away again: then once more.
        check(time.time() < deadline, f"window size {program.geometry()[2:]} is not {ghost_size}")
        move_pointer(x + width // 2, y + height // 2)
        time.sleep(0.4)
        move_pointer(*AWAY)
        with contextlib.suppress(Failure):
            program.wait_for_size(*ghost_size, timeout=5)

    def ghost_entry():
        entries = occupancy(home, "occupancy.json")
        return (entries[0]["x"], entries[0]["y"], entries[0]["width"], entries[0]["height"]) if entries else None

    wait_until(lambda: ghost_entry() is not None and near(program.geometry(), scaled(ghost_entry(), scale)),
               f"the ghost at {program.geometry()} is not its entry {ghost_entry()} times {scale}", PATIENCE)
    return ghost_entry()


def hover_back(program, full):
    """Rests the pointer on the ghost until the window is back at its full-size place."""
    x, y, width, height = program.geometry()
    move_pointer(x + width // 2, y + height // 2)
    time.sleep(0.1)
    move_pointer(x + width // 2 + 5, y + height // 2 + 5)
    program.wait_for_geometry(full, timeout=PATIENCE)


def one_scale(executable, dots_per_inch, scale, reference_edge_width):
    set_display_scale(dots_per_inch)
    display = (0, 0) + scaled(SCREEN, 1 / scale)
    with TemporaryHome() as home:
        # A place saved on this screen at 100 % keeps its logical numbers.
        write_json(home.settings_file(), saved_place(SAVED_AT_SCALE_ONE, SCREEN))
        move_pointer(*AWAY)
        program = Program(executable, home)
        try:
            try:
                program.wait_for_window()
            except Failure:
                if program.process.poll() is None:
                    raise
                # Once, in a loaded run beside other scenarios, Wine ended the first program
                # started after the scale change before it showed anything; start it once more.
                print(f"the program exited at once (code {program.process.returncode}); starting it again",
                      file=sys.stderr)
                program = Program(executable, home)
                program.wait_for_window()
            program.wait_for_geometry(scaled(SAVED_AT_SCALE_ONE, scale), timeout=PATIENCE)
            x, y, width, height = program.geometry()
            check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1],
                  f"the window at {program.geometry()} is not on the screen")
            wait_until(lambda: saved(home, "visible")["displayScale"] == scale, "the display's scale was not saved",
                       PATIENCE)

            edge_width = glyph_edge_width(program, scale)
            reference_edge_width = reference_edge_width or edge_width
            check(edge_width < 1.25 * reference_edge_width,
                  f"the text's edges are {edge_width:.2f} pixels wide, at 100 % {reference_edge_width:.2f}: "
                  "a stretched picture")

            # Dragged by its header (as on Windows, where the borderless window has no title bar)
            # 100 logical pixels right and down: the pointer's physical path, the logical place.
            press = (x + round(10 * scale), y + round(20 * scale))
            drag(press, (press[0] + round(100 * scale), press[1] + round(100 * scale)))
            visible = MOVED_TO + SAVED_AT_SCALE_ONE[2:]
            program.wait_for_geometry(scaled(visible, scale), timeout=PATIENCE)
            wait_until(lambda: bounds_of(saved(home, "visible")["bounds"]) == visible,
                       f"the drag was not saved as {visible}", PATIENCE)

            full = program.geometry()
            ghost = leave_to_ghost(program, home, scale)
            check(ghost == (525, 430, 250, 260), f"the ghost's entry {ghost} is not the natural ghost")
            wait_until(lambda: bounds_of(saved(home, "ghost")["bounds"]) == ghost,
                       f"the ghost was not saved as {ghost}", PATIENCE)
            hover_back(program, full)
            check(program.stop() == 0, "non-zero exit after the close request")
        finally:
            program.kill()

        for key, bounds in (("visible", visible), ("ghost", ghost)):
            placement = saved(home, key)
            check(placement["valid"] and bounds_of(placement["bounds"]) == bounds
                  and bounds_of(placement["displayBounds"]) == display and placement["displayScale"] == scale,
                  f"saved {key} placement at {scale}: {placement}")
    return reference_edge_width


def scenario(executable):
    check(WINE_PREFIX is not None, "ORVELA_E2E_WINE_PREFIX names no Wine prefix")
    reference_edge_width = None
    # The prefix is this scenario's own: each row sets its scale, none is put back.
    for dots_per_inch, scale in SCALES:
        try:
            reference_edge_width = one_scale(executable, dots_per_inch, scale, reference_edge_width)
        except Failure as failure:
            raise Failure(f"at LogPixels {dots_per_inch}: {failure}") from failure


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=["openbox"], size="{}x{}".format(*SCREEN))
