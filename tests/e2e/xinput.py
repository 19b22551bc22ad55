"""The pointer and the keyboard of the current X display, driven with xdotool as a user would."""

import subprocess
import time


def move_pointer(x, y):
    xdotool("mousemove", str(x), str(y))


def click_at(x, y):
    move_pointer(x, y)
    time.sleep(0.3)
    xdotool("click", "1")


def press_keys(*keys):
    xdotool("key", *keys)


def drag(start, end, steps=10):
    """Presses the left button at start, moves to end in steps and releases it."""
    move_pointer(*start)
    time.sleep(0.2)
    xdotool("mousedown", "1")
    for i in range(1, steps + 1):
        move_pointer(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(0.03)
    time.sleep(0.1)
    xdotool("mouseup", "1")


def hold_key(key):
    xdotool("keydown", key)


def release_key(key):
    xdotool("keyup", key)


def xdotool(*args, timeout=20):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    return result.stdout.strip() if result.returncode == 0 else ""
