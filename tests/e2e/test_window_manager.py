"""Under a reparenting window manager (openbox, with picom compositing; another one through
ORVELA_E2E_DESKTOP) the window keeps what a window manager could take from it: it opens at its
place without decorations, stays above an ordinary window mapped after it, and keeps the keyboard
for Ctrl+Shift+G once the user has clicked it after working in the other window.

KWin's policy: JUCE gives a window without a title bar KDE's _KDE_NET_WM_WINDOW_TYPE_OVERRIDE type
where that atom exists, and KWin then keeps it above ordinary windows without listing
_NET_WM_STATE_ABOVE in its state; there the stacking and the screen show that it stays above.
mutter leaves an undecorated window without _NET_FRAME_EXTENTS."""

import os
import subprocess
import sys
import tempfile
import time

import xpixels
from desktops import desktop_from_environment, root_property, run, wait_for_focus
from orvela import Program, TemporaryHome, check, wait_until
from xinput import click_at, move_pointer, press_keys

FULL = (100, 100, 500, 520)
PANEL = (0x29, 0x29, 0x29)  # the dark theme's face colour


def window_ids(text):
    """Window ids listed in an xprop line such as "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x.., 0x.."."""
    return [int(item, 16) for item in text.split("#", 1)[-1].replace(",", " ").split() if item.startswith("0x")]


def stacking():
    return window_ids(root_property("_NET_CLIENT_LIST_STACKING"))


def open_other_window(folder):
    """An ordinary window over the timer's place, mapped after the timer."""
    image = os.path.join(folder, "other.png")
    subprocess.run(["convert", "-size", "700x600", "xc:rgb(30,160,60)", image], check=True, timeout=30)
    viewer = subprocess.Popen(["display", "-title", "Other window", "-geometry", "+50+50", image],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: len(stacking()) == 2, "the other window was not mapped")
    return viewer


def scenario(executable):
    with TemporaryHome() as home, tempfile.TemporaryDirectory() as folder:
        program = Program(executable, home)
        viewer = None
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL)
            ours = int(program.window)

            state = program.window_property("_NET_WM_STATE")
            check("_NET_WM_STATE_ABOVE" in state or "kwin" in desktop_from_environment(),
                  f"not kept above: {state.strip()}")
            extents = subprocess.run(["xprop", "-id", program.window, "_NET_FRAME_EXTENTS"],
                                     capture_output=True, text=True, timeout=10).stdout
            check("= 0, 0, 0, 0" in extents or "not found" in extents,
                  f"the window manager decorates the window: {extents.strip()}")

            viewer = open_other_window(folder)
            time.sleep(0.5)
            check(stacking()[-1] == ours, f"a newly mapped window went above the timer: {stacking()}")
            check(program.geometry() == FULL, f"the window moved: {program.geometry()}")
            shown = xpixels.read_screen(120, 160, 1, 1).at(0, 0)[:3]
            check(shown == PANEL, f"the screen shows {shown} where the timer's panel is")

            # Work in the other window, which stays below the timer, then click the timer: the
            # shortcut reaches it.
            click_at(650, 550)
            time.sleep(0.3)
            check(stacking()[-1] == ours, f"the window clicked went above the timer: {stacking()}")
            shown = xpixels.read_screen(120, 160, 1, 1).at(0, 0)[:3]
            check(shown == PANEL, f"the screen shows {shown} where the timer's panel is after a click elsewhere")
            click_at(350, 250)  # the countdown panel
            wait_for_focus(ours)
            move_pointer(330, 250)  # the pointer stays on the window: only the key ghosts it
            press_keys("ctrl+shift+g")
            program.wait_for_size(250, 260, timeout=4)
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()
            if viewer:
                viewer.kill()
                viewer.wait()


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=desktop_from_environment() or ["openbox", "picom"])
