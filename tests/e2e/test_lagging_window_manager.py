"""Under a window manager that carries out the window's moves late (as a busy machine's does: here
one request every 40 ms, lagging_wm.py), the answers to the frames of a shrink or a growth arrive
after the animation has ended. They are the program's own moves, not the user's: the ghost's entry
in the occupancy file, the visible claim and the saved placements keep the places the program
chose while the window manager catches up, and the window ends where it should. Under one that
also refuses every resize of a mapped window (lagging_wm.py --refuse-resizes), the ghost ends at
its place at the full size: the program records that rectangle, the X server's, not the one it
asked for."""

import contextlib
import os
import subprocess
import sys
import time

from desktops import run
from orvela import Failure, Program, TemporaryHome, bounds_of, check, occupancy, wait_until
from xinput import move_pointer

FULL = (100, 100, 500, 520)
GHOST = (225, 230, 250, 260)


def recorded_places(home):
    """What the program has written down about its places: the rectangles of its ghost and
    visible entries and of the saved placements that are present."""
    places = {}
    for name in ("occupancy.json", "visible-occupancy-v2.json"):
        for entry in occupancy(home, name):
            places.setdefault(entry["kind"], set()).add((entry["x"], entry["y"], entry["width"], entry["height"]))
    if os.path.exists(home.settings_file()):
        saved = home.read_json(home.settings_file())
        for kind in ("ghost", "visible"):
            if saved.get(kind, {}).get("valid"):
                places.setdefault("saved " + kind, set()).add(bounds_of(saved[kind]["bounds"]))
    return places


def watch_places(program, home, until, expected, seconds_after=0.8):
    """Reads the recorded places until the window stands at the geometry until, and for
    seconds_after beyond; each place recorded meanwhile must be the expected one of its kind."""
    reached = None
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            places = recorded_places(home)
        except ValueError:  # a file read while it was being replaced: read again
            continue
        for kind, seen in places.items():
            wanted = expected.get(kind.replace("saved ", ""))
            check(wanted is None or seen == {wanted}, f"{kind} recorded as {sorted(seen)}, not {wanted}")
        if reached is None and program.geometry() == until:
            reached = time.time()
        if reached is not None and time.time() - reached > seconds_after:
            return
        time.sleep(0.02)
    raise Failure(f"the window stands at {program.geometry()}, not {until}")


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL)

            move_pointer(300, 300)
            time.sleep(0.4)
            move_pointer(1500, 900)
            watch_places(program, home, GHOST, {"ghost": GHOST, "visible": FULL})

            move_pointer(340, 350)
            time.sleep(0.1)
            move_pointer(345, 355)
            watch_places(program, home, FULL, {"ghost": GHOST, "visible": FULL})
            wait_until(lambda: [v["kind"] for v in occupancy(home, "visible-occupancy-v2.json")] == ["visible"],
                       "no visible claim after coming back")
            check(program.geometry() == FULL, f"the window moved to {program.geometry()}")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["visible"]["bounds"]) == FULL, f"saved: {saved['visible']}")


@contextlib.contextmanager
def window_manager_refusing_resizes():
    """lagging_wm.py, 40 ms late, refusing resizes, on the current display until the block ends."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lagging_wm.py")
    manager = subprocess.Popen([sys.executable, script, "40", "--refuse-resizes"], stdout=subprocess.PIPE,
                               text=True, start_new_session=True)
    try:
        check(manager.stdout.readline().strip() == "ready", "the window manager did not start")
        yield
    finally:
        manager.kill()
        manager.wait()


def ghost_entries(home):
    try:
        entries = occupancy(home, "occupancy.json")
    except ValueError:  # a file read while it was being replaced
        return None
    return [(e["x"], e["y"], e["width"], e["height"]) for e in entries if e["kind"] == "ghost"]


def refused_resizes_scenario(executable):
    shown = GHOST[:2] + FULL[2:]  # the ghost's place, the full size
    with window_manager_refusing_resizes(), TemporaryHome() as home:
        program = Program(executable, home)
        try:
            program.wait_for_window()
            program.wait_for_geometry(FULL)

            move_pointer(300, 300)
            time.sleep(0.4)
            move_pointer(1500, 900)
            program.wait_for_geometry(shown)
            wait_until(lambda: ghost_entries(home) == [shown],
                       f"the ghost entry is {ghost_entries(home)}, not where the window stands, {shown}")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()

        saved = home.read_json(home.settings_file())
        check(bounds_of(saved["ghost"]["bounds"]) == shown, f"saved: {saved['ghost']}")


if __name__ == "__main__":
    run(scenario, sys.argv[1], desktop=["lagging-wm"])
    run(refused_resizes_scenario, sys.argv[1], desktop=[])
