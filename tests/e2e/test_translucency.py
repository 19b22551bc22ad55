"""Under a compositor the window is see-through where it paints nothing: the window's own ARGB
pixels (read with XGetImage) carry alpha 0 around the timer face's panel and alpha 2 inside the
ghost, and the screen shows a window beneath the ghost through its inside. A compositor started
after the program, or restarted, makes the window transparent within a second; without one the
window shows the theme's face colour where it would be transparent, never black."""

import os
import subprocess
import sys
import tempfile
import time

import xpixels
from desktops import run
from orvela import Program, TemporaryHome, check, wait_until
from xinput import move_pointer

DARK_FACE = (0x29, 0x29, 0x29, 255)  # the dark theme's face colour, fully opaque
TRANSPARENT = (0, 0, 0, 0)
GHOST = (225, 230, 250, 260)  # the ghost of the default window
BLUE, RED = (48, 80, 224), (224, 48, 48)  # halves of the pattern window beneath the ghost


def pixels(program):
    x, y, width, height = program.geometry()
    picture = xpixels.read_window(program.window, 0, 0, width, height)
    check(picture is not None and picture.depth == 32, "the window has no 32-bit ARGB pixels")
    return picture


def near(colour, expected, tolerance=4):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def wait_for_pixel(program, point, expected, message, timeout=1.0):
    """Waits until the pixel is near the colour; a compositor change must show within a second."""
    started = time.time()
    wait_until(lambda: near(pixels(program).at(*point), expected), message, timeout)
    return time.time() - started


def show_pattern(folder):
    """A window of two known colours under where the ghost will stand: blue left of x = 400,
    red right of it."""
    image = os.path.join(folder, "pattern.png")
    subprocess.run(["convert", "-size", "400x400", f"xc:rgb{RED}", "-fill", f"rgb{BLUE}",
                    "-draw", "rectangle 0,0 199,399", image], check=True, timeout=30)
    viewer = subprocess.Popen(["display", "-geometry", "+200+200", image],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: xpixels.read_screen(300, 300, 1, 1).at(0, 0)[:3] == BLUE, "the pattern window did not show")
    return viewer


def check_timer_face(picture):
    check(picture.at(0, 0) == TRANSPARENT, f"window corner: {picture.at(0, 0)}")
    check(picture.at(250, 0) == TRANSPARENT, f"window edge: {picture.at(250, 0)}")
    check(picture.at(20, 60) == DARK_FACE, f"panel: {picture.at(20, 60)}")
    # The panel's outline in the accent (0xE659C7FF) at alpha 0xA6 over the face colour.
    check(near(picture.at(1, 100), (55, 90, 108, 255)), f"panel outline: {picture.at(1, 100)}")


def check_ghost_face(picture):
    # Nothing painted outside the rounded border: fully transparent.
    check(picture.at(0, 0) == TRANSPARENT and picture.at(1, 1) == TRANSPARENT, f"ghost corner: {picture.at(1, 1)}")
    # The border: the accent with its own alpha 0xE6, premultiplied.
    check(near(picture.at(1, 130), (80, 179, 230, 230), 2), f"ghost border: {picture.at(1, 130)}")
    # The inside: the accent at alpha 2 and nothing else.
    for point in [(10, 130), (125, 60), (60, 200)]:
        check(picture.at(*point)[3] == 2, f"ghost inside at {point}: {picture.at(*point)}")
    # The label "Timer" in the middle: glyph pixels in the accent colour, well above alpha 2.
    strongest = max((picture.at(x, y) for x in range(105, 146) for y in range(120, 141)), key=lambda c: c[3])
    check(strongest[3] >= 150, f"no label text in the ghost: strongest pixel {strongest}")


def scenario(executable, display):
    with TemporaryHome() as home, tempfile.TemporaryDirectory() as folder:
        viewer = show_pattern(folder)
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))

            # No compositor yet: the window's edge is the face colour, not black.
            wait_for_pixel(program, (0, 0), DARK_FACE, "no compositor: the edge is not the face colour", timeout=5)

            display.start("picom")
            took = wait_for_pixel(program, (0, 0), TRANSPARENT, "a compositor started later: still opaque")
            print(f"transparent {took:.2f} s after the compositor started")
            check_timer_face(pixels(program))

            move_pointer(300, 300)
            time.sleep(0.4)
            move_pointer(1500, 900)
            program.wait_for_geometry(GHOST, timeout=3)
            time.sleep(0.2)
            check_ghost_face(pixels(program))

            # On the screen the pattern shows through the ghost's inside, on both sides of x = 400.
            screen = xpixels.read_screen(*GHOST)
            for point, colour in [((50, 130), BLUE), ((230, 200), RED)]:
                check(near(screen.at(*point)[:3], colour), f"screen at {point}: {screen.at(*point)}, not {colour}")

            # The compositor goes away: opaque again, in the face colour; then back.
            display.stop("picom")
            wait_for_pixel(program, (10, 130), DARK_FACE, "no compositor: the ghost is not the face colour")
            display.start("picom")
            wait_for_pixel(program, (1, 1), TRANSPARENT, "a restarted compositor: the ghost stays opaque")
            check_ghost_face(pixels(program))
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()
            viewer.kill()
            viewer.wait()


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=[])
