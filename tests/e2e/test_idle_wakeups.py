"""An idle window leaves the process asleep: a full-size window with the pointer away, and the
same window with a countdown running, wake the process fewer than 20 times a second (its two
250 ms timers and the heartbeats make about 9; unpatched JUCE on Linux repaints from a 100 Hz
timer, and its text editors poll the pointer and blink hidden carets, several hundred wake-ups a
second). Its ghost, whose engine ticks 30 times a second, wakes fewer than 45 times a second with
the pointer away (about 39: the tick answers the pointer from memory instead of waiting for the X
server). Repaints still happen when something changes: the running countdown redraws the window
every second, and an idle window does not."""

import glob
import subprocess
import sys
import time

from orvela import Program, TemporaryHome, check, move_pointer, press_keys, run

MEASURING_SECONDS = 5
MOST_WAKEUPS_PER_SECOND = 20
MOST_GHOST_WAKEUPS_PER_SECOND = 45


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


def wakeups_per_second(program):
    before = voluntary_switches(program.process.pid)
    time.sleep(MEASURING_SECONDS)
    return (voluntary_switches(program.process.pid) - before) / MEASURING_SECONDS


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

            press_keys("Return")  # starts the countdown; the content has the keyboard focus
            time.sleep(0.5)
            first = picture(program)
            time.sleep(2.2)
            check(picture(program) != first, "the running countdown is not redrawn")

            counting = wakeups_per_second(program)
            check(counting < MOST_WAKEUPS_PER_SECOND, f"countdown running: {counting:.1f} wake-ups per second")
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
            check(program.stop() == 0, "non-zero exit")
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
