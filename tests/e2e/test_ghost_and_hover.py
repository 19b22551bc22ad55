"""Leaving the window turns it into its ghost; resting the pointer on the ghost brings it back.
Geometry and occupancy files are checked at each step, and a quit leaves no entries behind."""

import sys
import time

from desktops import run
from orvela import Program, TemporaryHome, bounds_of, check, occupancy, wait_until
from xinput import move_pointer


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            visible = occupancy(home, "visible-occupancy-v2.json")
            check(len(visible) == 1 and visible[0]["kind"] == "visible", f"visible claim: {visible}")

            # The window leaves only after the pointer has been inside once.
            move_pointer(300, 300)
            time.sleep(0.4)
            move_pointer(1500, 900)
            program.wait_for_geometry((225, 230, 250, 260), timeout=3)
            ghosts = occupancy(home, "occupancy.json")
            check([g["kind"] for g in ghosts] == ["ghost"], f"ghost entries: {ghosts}")
            check((ghosts[0]["x"], ghosts[0]["y"], ghosts[0]["width"], ghosts[0]["height"]) == (225, 230, 250, 260),
                  f"ghost entry: {ghosts[0]}")
            check(occupancy(home, "visible-occupancy-v2.json") == [], "a ghost keeps a visible claim")

            # Resting on the ghost brings the window back to its full-size place.
            move_pointer(340, 350)
            time.sleep(0.1)
            move_pointer(345, 355)
            program.wait_for_geometry((100, 100, 500, 520), timeout=3)
            wait_until(lambda: [v["kind"] for v in occupancy(home, "visible-occupancy-v2.json")] == ["visible"],
                       "no visible claim after coming back")

            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()

        check(occupancy(home, "occupancy.json") == [], "ghost file keeps entries after quit")
        check(occupancy(home, "visible-occupancy-v2.json") == [], "visible file keeps entries after quit")
        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == (100, 100, 500, 520), f"saved: {saved['visible']}")


if __name__ == "__main__":
    run(scenario, sys.argv[1])
