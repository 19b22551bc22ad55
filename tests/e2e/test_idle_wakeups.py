"""An idle window leaves the process asleep. A full-size window with the pointer away wakes the
process fewer than 8 times a second (its engine's and content's 250 ms timers share one wake-up;
unpatched JUCE on Linux repaints from a 100 Hz timer, and its text editors poll the pointer and
blink hidden carets, several hundred wake-ups a second), and once it has drawn nothing for a few
seconds it gives back its back buffer (a shared-memory image of about 1 MB, 4 MB at scale 2); the
same window with a countdown running wakes fewer than 8 times a second (it draws each new second
within the tick that changed it). Its ghost, with the pointer resting away from it, sleeps: fewer
than 8 wake-ups a second (it used to tick 30 times a second). A pointer moving anywhere, as a mouse
moves it (XTest makes the X server report raw motion, as a mouse does), wakes the ghost's 33 ms
tick, and once the pointer rests the ghost sleeps again: a few moves a second then wake the
process several times for each move, where a ghost that stayed asleep would wake once a move.
Repaints still happen when something changes: the running countdown redraws the window every
second, and an idle window does not."""

import glob
import subprocess
import sys
import time

import xpixels
from desktops import run
from orvela import Program, TemporaryHome, check
from xinput import move_pointer, press_keys

MEASURING_SECONDS = 5
MOST_WAKEUPS_PER_SECOND = 8
MOST_COUNTING_WAKEUPS_PER_SECOND = 8
MOST_GHOST_WAKEUPS_PER_SECOND = 8
LEAST_AWAKE_GHOST_WAKEUPS_PER_SECOND = 20  # a ghost left asleep: about 12 (a wake-up a move, and its slow ticks)


def voluntary_switches(pid):
    """Sleeps of all threads of the process; each one ends in a wake-up."""
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def shared_memory_segments(pid):
    """System V shared-memory segments the process has attached: JUCE's back buffers on Linux."""
    with open(f"/proc/{pid}/maps") as f:
        return [line.split()[0] for line in f if "/SYSV" in line]


def wakeups_per_second(program):
    before = voluntary_switches(program.process.pid)
    time.sleep(MEASURING_SECONDS)
    return (voluntary_switches(program.process.pid) - before) / MEASURING_SECONDS


def moving_pointer_wakeups_per_second(program, start, steps=25):
    """Wake-ups a second while the pointer moves 2 pixels every 200 ms from start, as a mouse moves
    it: through XTest, which (unlike a warp) makes the X server report raw motion."""
    with xpixels.MousePointer() as mouse:
        before, began = voluntary_switches(program.process.pid), time.monotonic()
        for step in range(steps):
            mouse.move_to(start[0] + 2 * step, start[1])
            time.sleep(0.2)
        return (voluntary_switches(program.process.pid) - before) / (time.monotonic() - began)


def picture(program):
    """The window's pixels as the X server holds them."""
    result = subprocess.run(["import", "-window", program.window, "rgba:-"], capture_output=True, timeout=20)
    check(result.returncode == 0 and result.stdout, "cannot read the window's pixels")
    return result.stdout


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            move_pointer(1500, 900)  # never inside: the window stays at full size
            program.wait_for_window()
            program.wait_for_geometry((100, 100, 500, 520))
            time.sleep(1.0)

            # Two pictures seconds apart, the second after the idle window has dropped its back
            # buffer (3.1 s after its last repaint): pixels that change while nothing happens
            # (a blinking caret, an animation that never ends, content lost with the buffer) show.
            before_idling = picture(program)
            idle = wakeups_per_second(program)
            check(idle < MOST_WAKEUPS_PER_SECOND, f"idle full-size window: {idle:.1f} wake-ups per second")
            check(picture(program) == before_idling, "an idle window changes its pixels")
            segments = shared_memory_segments(program.process.pid)
            check(segments == [], f"an idle window keeps its back buffer: {segments}")

            press_keys("Return")  # starts the countdown; the content has the keyboard focus
            time.sleep(0.5)
            first = picture(program)
            time.sleep(2.2)
            check(picture(program) != first, "the running countdown is not redrawn")

            counting = wakeups_per_second(program)
            check(counting < MOST_COUNTING_WAKEUPS_PER_SECOND, f"countdown running: {counting:.1f} wake-ups per second")
            check(shared_memory_segments(program.process.pid) != [],
                  "no back buffer in shared memory while drawing: the check above cannot see one")
            check(program.geometry() == (100, 100, 500, 520), "the window left its full-size place")

            press_keys("Escape")  # back to ready, so that quitting asks nothing
            time.sleep(0.3)

            move_pointer(350, 360)
            time.sleep(0.4)
            move_pointer(1500, 900)
            program.wait_for_size(250, 260)
            time.sleep(1.0)
            ghost = wakeups_per_second(program)
            check(ghost < MOST_GHOST_WAKEUPS_PER_SECOND, f"ghost, pointer away: {ghost:.1f} wake-ups per second")

            moving = moving_pointer_wakeups_per_second(program, (1200, 700))
            check(moving > LEAST_AWAKE_GHOST_WAKEUPS_PER_SECOND,
                  f"a pointer moving away from the ghost did not wake its tick: {moving:.1f} wake-ups per second")
            time.sleep(0.5)
            resting = wakeups_per_second(program)
            check(resting < MOST_GHOST_WAKEUPS_PER_SECOND, f"ghost, pointer at rest again: {resting:.1f} wake-ups per second")
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
