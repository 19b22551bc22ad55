"""Global Ghost with a non-Latin keyboard layout active: Ctrl+Shift and the key that carries G in
the Latin layout ghost the window, as shortcuts work in other programs, whether the non-Latin
layout comes first (ru,us; gr,us) or second (us,ru, switched to Russian); and so does the US
layout when it is not the first one (ru,us, switched to US). The keys are pressed
by their keycodes, so the active layout stays the one the user chose."""

import sys

from desktops import run, wait_for_focus
from orvela import Failure, Program, TemporaryHome, check
from xinput import move_pointer
from xkeyboard import Keyboard, is_latin_letter, set_layouts

# Layouts and the active one (its index).
LAYOUTS = [("ru,us", 0), ("gr,us", 0), ("us,ru", 1), ("ru,us", 1)]


def ghost_by_shortcut(executable, keyboard, layouts, active):
    set_layouts(layouts)
    keyboard.lock_group(active)
    g = keyboard.keycode("g")
    check(keyboard.active_group() == active, f"{layouts}: layout {keyboard.active_group()} is active, not {active}")
    latin_active = layouts.split(",")[active] == "us"
    check(is_latin_letter(keyboard.keysym(g, active)) == latin_active, f"{layouts}: the G key's letter in layout {active}")

    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            move_pointer(1700, 1000)  # away from the window, which never ghosts by itself before it is entered
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            wait_for_focus(program.window)
            keyboard.press(keyboard.keycode("Control_L"), keyboard.keycode("Shift_L"), g)
            try:
                program.wait_for_size(250, 260, timeout=8)
            except Failure as failure:
                raise Failure(f"{layouts}, layout {active} active: Ctrl+Shift+G did not ghost the window ({failure})")
            check(keyboard.active_group() == active, f"{layouts}: the key press switched the layout")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


def scenario(executable):
    with Keyboard() as keyboard:
        for layouts, active in LAYOUTS:
            ghost_by_shortcut(executable, keyboard, layouts, active)


if __name__ == "__main__":
    run(scenario, sys.argv[1])
