"""The end sound reaches a real sound server: with PulseAudio as ALSA's default device, Preview
and a countdown reaching zero each play the selected sound, recorded from the server's sink
sample for sample as the program synthesises it, on both channels, through one device opened
once and kept. While no server runs, Preview and the countdown's end print nothing and the
program carries on; once the server runs, the next Preview plays."""

import array
import os
import subprocess
import sys
import time

from desktops import run
from orvela import Failure, Program, TemporaryHome, check, wait_until, write_json
from soundserver import RATE, SoundServer, point_alsa_at
from steps import ghost_and_back, quits_quietly
from xinput import click_at

SOUND, VOLUME = 1, 60.0  # "Chime" at 60 %: not the default sound
QUIET = 1e-4
GAP = int(0.3 * RATE)  # quiet samples that end a sound (Digital's pulses are 0.12 s apart)
TOLERANCE = 1e-3  # the server mixes in 16-bit samples: steps of 3e-5


def synthesised(index, volume):
    """The sound as the program computes it, written by the sound test's helper program."""
    writer = os.environ.get("ORVELA_SOUND_WRITER", "")
    check(os.path.exists(writer), f"ORVELA_SOUND_WRITER does not name the sound writer: {writer!r}")
    samples = array.array("f")
    samples.frombytes(subprocess.run([writer, str(index), str(volume)], capture_output=True, check=True).stdout)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def finished_sounds(channel):
    """(first, end) of every sound in the channel that has ended: runs of samples above QUIET,
    followed by at least GAP quiet samples."""
    sounds, first, last = [], None, None
    for i, x in enumerate(channel):
        if abs(x) > QUIET:
            if first is not None and i - last > GAP:
                sounds.append((first, last + 1))
                first = None
            if first is None:
                first = i
            last = i
    if first is not None and len(channel) - last > GAP:
        sounds.append((first, last + 1))
    return sounds


def largest_difference(channel, start, expected):
    """The largest difference between the recording from start on and the expected samples,
    aligned to their first audible sample (give or take two samples)."""
    lead = next(i for i, x in enumerate(expected) if abs(x) > QUIET)
    best = float("inf")
    for shift in range(-2, 3):
        begin = start - lead + shift
        if begin < 0 or begin + len(expected) > len(channel):
            continue
        best = min(best, max(abs(channel[begin + n] - x) for n, x in enumerate(expected)))
    return best


def take_mismatches(channels, count, expected):
    """What is wrong with the last sound of a take, on each channel: empty when it is the
    expected sound, as long, and equal to it sample for sample within the server's rounding."""
    audible = [n for n, x in enumerate(expected) if abs(x) > QUIET]
    audible_length = audible[-1] + 1 - audible[0]
    mismatches = []
    for side, channel in enumerate(channels):
        first, end = finished_sounds(channel)[-1]
        difference = largest_difference(channel, first, expected)
        peak = max(abs(x) for x in channel[first:end])
        print(f"sound {count}, channel {side}: {(end - first) / RATE:.3f} s audible, peak {peak:.4f}, "
              f"largest difference from the synthesised samples {difference:.2e}")
        if abs((end - first) - audible_length) > 4:
            mismatches.append(f"channel {side} is audible for {end - first} samples, not {audible_length}")
        if difference >= TOLERANCE:
            mismatches.append(f"channel {side} differs by {difference:.3g} from the synthesised sound")
    return mismatches


def record_take(server, play, expected, takes=4):
    """Plays the sound once by calling play and checks that the recording then holds one more
    sound: the expected one on every channel. A loaded machine runs the program's audio thread
    late now and then, and the server fills the gap with silence (an underrun), so a take that
    does not match is played again; a real fault spoils every take."""
    for take in range(takes):
        count = len(finished_sounds(server.recording()[0])) + 1
        play()
        wait_until(lambda: len(finished_sounds(server.recording()[0])) >= count,
                   f"the recording does not hold sound {count}", timeout=20)
        channels = server.recording()
        found = [len(finished_sounds(channel)) for channel in channels]
        if found == [count] * len(channels):
            mismatches = take_mismatches(channels, count, expected)
        else:
            mismatches = [f"sounds recorded per channel: {found}, not {count}"]
        if not mismatches:
            return
        print(f"take {take + 1} of sound {count} does not match ({'; '.join(mismatches)}): played again")
    raise Failure(f"no take of sound {count} matched the synthesised sound: {'; '.join(mismatches)}")


def press_preview(program):
    x, y, width, _ = program.geometry()
    click_at(x + width - 72, y + 384)


def press_start(program):
    x, y, width, _ = program.geometry()
    click_at(x + 24 + (width - 68) // 6, y + 323)


def scenario(executable):
    expected = synthesised(SOUND, VOLUME)
    with TemporaryHome() as home, SoundServer() as server:
        point_alsa_at(home, server.address)
        write_json(home.state_file("Timer", "local.orvela.timer.json"),
                   {"configuredSeconds": 2, "notificationSound": SOUND, "volume": VOLUME, "muted": False})
        program = Program(executable, home, capture_output=True)
        try:
            program.wait_for_window()

            # No server yet: nothing plays, nothing is printed, and the window still works.
            press_preview(program)
            press_start(program)
            time.sleep(3.0)  # the two-second countdown ends with a sound that cannot play
            ghost_and_back(program)  # the window still works, and its timers have run past the end

            server.start()
            server.start_recording()
            record_take(server, lambda: press_preview(program), expected)
            connections = server.connections(os.path.basename(executable))
            check(len(connections) == 1, f"{len(connections)} connections to the server after Preview, not one")

            # The countdown's end plays through the same device, kept open.
            record_take(server, lambda: press_start(program), expected)
            check(server.connections(os.path.basename(executable)) == connections,
                  f"connections {server.connections(os.path.basename(executable))} after the countdown's end, "
                  f"not the first {connections}")
            quits_quietly(program)
        finally:
            program.kill()


if __name__ == "__main__":
    run(scenario, sys.argv[1])
