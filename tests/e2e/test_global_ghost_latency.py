"""A Global Ghost command written by another window reaches a full-size window within one poll of
its tick, also while the pointer moves over the window: a pointer move must never put off a tick
that is due (the poll and the visible heartbeat run on it). Each trial writes the command file as
another window would and times how long this window takes to begin shrinking; the
figures (which include the first frame's 16 ms) are printed. The limit checked is loose (a loaded machine delays any tick): a tick held
back by the moving pointer misses it by seconds."""

import json
import os
import random
import statistics
import sys
import threading
import time

import xpixels
from desktops import run
from orvela import Program, TemporaryHome, check, occupancy, wait_until
from xinput import move_pointer

TRIALS = 12
MOST_SECONDS = 1.0
FULL = (100, 100, 500, 520)


class MovingPointer:
    """Moves the pointer back and forth over a spot every 30 ms, as a hand on a mouse does, through
    XTest (motion events, unlike warps of other programs)."""

    def __init__(self, centre):
        self.centre = centre
        self.running = True
        self.thread = threading.Thread(target=self.move)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.running = False
        self.thread.join()

    def move(self):
        with xpixels.MousePointer() as mouse:
            step = 0
            while self.running:
                offset = 20 if step % 2 else -20
                mouse.move_to(self.centre[0] + offset, self.centre[1])
                step += 1
                time.sleep(0.03)


def write_command(home):
    """A new command, as another family window writes it (whole, through one rename)."""
    path = home.state_file("Core", "global-ghost.json")
    temporary = path + ".test"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump({"command": "ghost-all", "issuedAt": int(time.time() * 1000) / 1000.0}, f)
    os.replace(temporary, path)


def claims_full_size(home):
    return len(occupancy(home, "visible-occupancy-v2.json")) == 1


def seconds_until_honoured(program, home):
    """Writes a command and waits for the window to begin shrinking. (Its claims would tell
    sooner, but a pointer moving over the shrinking window takes the claim back within
    milliseconds, too soon to be seen; the window then grows back from its first frame.)"""
    began = time.monotonic()
    write_command(home)
    while program.geometry() == FULL and time.monotonic() - began < 5:
        time.sleep(0.005)
    return time.monotonic() - began


def back_at_full_size(program, home):
    program.wait_for_geometry(FULL, timeout=8)
    wait_until(lambda: claims_full_size(home), "the window did not claim its place again")


def trials(program, home, before_each, bring_back):
    latencies = []
    for _ in range(TRIALS):
        back_at_full_size(program, home)
        before_each()
        latencies.append(seconds_until_honoured(program, home))
        bring_back()
    return latencies


def summary(name, latencies):
    milliseconds = sorted(round(1000 * s) for s in latencies)
    print(f"{name}: median {statistics.median(milliseconds)} ms, max {milliseconds[-1]} ms, all {milliseconds}")
    check(milliseconds[-1] < 1000 * MOST_SECONDS, f"{name}: a command waited {milliseconds[-1]} ms")


def scenario(executable):
    with TemporaryHome() as home:
        program = Program(executable, home)
        try:
            move_pointer(1500, 900)
            program.wait_for_window()
            program.wait_for_geometry(FULL)
            centre = (FULL[0] + FULL[2] // 2, FULL[1] + FULL[3] // 2)

            # The pointer moved into the window 20 to 200 ms before the command; it then rests
            # there, and the ghost under it comes back once the pointer moves onto it again.
            def pointer_moved_a_moment_ago():
                move_pointer(centre[0] + random.randint(-30, 30), centre[1] + random.randint(-30, 30))
                time.sleep(random.uniform(0.02, 0.2))

            def hover_ghost():
                program.wait_for_size(250, 260, timeout=8)
                move_pointer(centre[0] + 7, centre[1] + 7)
                time.sleep(0.05)
                move_pointer(*centre)

            move_pointer(*centre)
            resting = trials(program, home, pointer_moved_a_moment_ago, hover_ghost)

            # The pointer keeps moving over the window; it brings the shrinking window back.
            with MovingPointer(centre):
                moving = trials(program, home, lambda: time.sleep(random.uniform(0.02, 0.2)), lambda: None)

            summary("pointer moved 20 to 200 ms before", resting)
            summary("pointer moving over the window", moving)
            move_pointer(1500, 900)
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
