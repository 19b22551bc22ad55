"""Three processes ghosted by one command stand pairwise at least 12 pixels apart. While another
window stands at full size, unpinned, resting on a ghost does not bring it back; once that window
has quit, the ghost comes back."""

import itertools
import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, apart, check, occupancy, wait_until
from xinput import move_pointer, press_keys


def rest_on(rect):
    x, y, w, h = rect
    move_pointer(x + w // 2, y + h // 2)
    time.sleep(0.1)
    move_pointer(x + w // 2 + 3, y + h // 2 + 3)


def scenario(executable):
    with TemporaryHome() as home:
        programs = []
        try:
            for _ in range(3):
                programs.append(Program(executable, home))
                programs[-1].wait_for_window()
            wait_until(lambda: len(occupancy(home, "visible-occupancy-v2.json")) == 3, "three visible claims")

            move_pointer(1700, 1000)
            time.sleep(0.2)
            press_keys("ctrl+shift+g")
            for program in programs:
                program.wait_for_size(250, 260, timeout=4)
            time.sleep(0.8)  # slides to free places end within 220 ms
            ghosts = [program.geometry() for program in programs]
            for a, b in itertools.combinations(ghosts, 2):
                check(apart(a, b), f"ghosts too close: {a} and {b}")

            # A new window stands at full size away from the ghosts; the pointer never enters it,
            # so it stays up.
            standing = Program(executable, home)
            programs.append(standing)
            standing.wait_for_window()
            standing.move_to(1300, 60)  # clear of the pointer resting at (1700, 1000)

            ghost = programs[0]
            place = ghost.geometry()
            rest_on(place)
            check(ghost.stays(place, 1.0), "a ghost came back while another window stood at full size")

            check(standing.stop() == 0, "non-zero exit of the standing window")
            rest_on(place)
            ghost.wait_for_size(500, 520, timeout=3)

            for program in programs[:3]:
                check(program.stop() == 0, "non-zero exit")
        finally:
            for program in programs:
                program.kill()

        check(occupancy(home, "occupancy.json") == [], "entries left after all quit")
        check(occupancy(home, "visible-occupancy-v2.json") == [], "visible claims left after all quit")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
