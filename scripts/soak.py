#!/usr/bin/env python3
"""Soak test: 16 ORVELA Timer processes on one private display for a given time, sharing one
state folder, while a driver moves the pointer over ghosts and windows at random, drags ghosts
(with Shift held), presses Ctrl+Shift+G, pins and unpins, and every few seconds kills one
process (SIGKILL, or SIGSTOP for a few seconds and then SIGCONT) and starts a new one in its
place. Once a second it checks the invariants below, and at the end it prints the counts and
every violation with the occupancy files as they were at that moment. Exit code 1 on any
violation.

Invariants (a process counts as settled once it has run undisturbed for SETTLE_SECONDS since
its start, its last SIGCONT or the driver's last pin click on it; the staleness limit is 3 s):
- both occupancy files, once written, always parse as JSON arrays;
- never two settled, unpinned windows at full size at once (seen in two checks in a row);
- every settled process has exactly one entry in the ghost occupancy file, and one claim in the
  visible occupancy file exactly while its window stands at full size;
- no entry of a process dead for more than DEAD_GRACE_SECONDS stays in the ghost file, nor in
  the visible file while a full-size window heartbeats into it;
- no two ghost entries of settled processes overlap in two checks in a row (the 3840 x 2160
  screen has room for every ghost, so the resolver never reports it crowded);
- temporary siblings ("*.tmp-*") of the shared files do not pile up (at most MOST_TEMPORARIES).
"""

import argparse
import json
import os
import random
import signal
import sys
import time

from family import (FULL_SIZE, GHOST_SIZE, SCREEN, Failure, PrivateDisplay, Program, SharedHome, move_pointer,
                    xdotool)

PROCESSES = 16
SETTLE_SECONDS = 5.0
DEAD_GRACE_SECONDS = 5.0
MOST_TEMPORARIES = 8
GHOST_FILE = "occupancy.json"
VISIBLE_FILE = "visible-occupancy-v2.json"


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Member:
    """One process of the family as the driver knows it."""

    def __init__(self, executable, home):
        self.program = Program(executable, home)
        self.pid = self.program.process.pid
        self.undisturbed_since = time.monotonic()
        self.stopped = False
        self.continue_at = None
        self.pinned = False

    def settled(self, now):
        return not self.stopped and now - self.undisturbed_since >= SETTLE_SECONDS

    def geometry(self):
        try:
            return self.program.geometry() if self.program.window else None
        except (KeyError, ValueError):
            return None


class Soak:
    def __init__(self, executable, home, seed):
        self.executable = executable
        self.home = home
        self.random = random.Random(seed)
        self.members = []
        self.dead = {}  # pid -> time of death
        self.counts = {}
        self.violations = []
        self.suspects = {}  # invariant -> what the previous check saw

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    # -- the family -----------------------------------------------------------------------------

    def start_member(self):
        """Starts a process and lets the pointer pass through its window, as a user would: a new
        window stays at full size until the pointer has been inside once."""
        member = Member(self.executable, self.home)
        member.program.wait_for_window()
        x, y, width, height = member.geometry()
        move_pointer(x + width // 2, y + height // 2)
        time.sleep(0.3)
        move_pointer(SCREEN[0] - 5, SCREEN[1] - 5)
        self.members.append(member)
        self.count("starts")
        return member

    def replace_one(self):
        victim = self.random.choice([m for m in self.members if not m.stopped])
        if self.random.random() < 0.5:
            victim.program.process.send_signal(signal.SIGSTOP)
            victim.stopped = True
            victim.continue_at = time.monotonic() + self.random.uniform(1.0, 5.0)
            self.count("stops")
        else:
            victim.program.process.kill()
            victim.program.process.wait()
            self.dead[victim.pid] = time.monotonic()
            self.members.remove(victim)
            self.count("kills")
            self.start_member()

    def continue_stopped(self):
        for member in self.members:
            if member.stopped and time.monotonic() >= member.continue_at:
                member.program.process.send_signal(signal.SIGCONT)
                member.stopped = False
                member.undisturbed_since = time.monotonic()
                self.count("continues")

    # -- the driver's operations ------------------------------------------------------------------

    def random_point_on(self, member):
        geometry = member.geometry()
        if geometry is None:
            return None
        x, y, width, height = geometry
        return (x + self.random.randrange(10, max(11, width - 10)), y + self.random.randrange(30, max(31, height - 10)))

    def operate(self):
        choice = self.random.random()
        member = self.random.choice(self.members)
        if choice < 0.45:
            point = self.random_point_on(member) if self.random.random() < 0.7 else None
            move_pointer(*(point or (self.random.randrange(SCREEN[0]), self.random.randrange(SCREEN[1]))))
            self.count("pointer moves")
        elif choice < 0.65:
            geometry = member.geometry()
            if geometry and geometry[2:] == GHOST_SIZE:
                start = (geometry[0] + 40, geometry[1] + 40)
                end = (self.random.randrange(100, SCREEN[0] - 300), self.random.randrange(100, SCREEN[1] - 300))
                xdotool("keydown", "shift")
                try:
                    move_pointer(*start)
                    xdotool("mousedown", "1")
                    for i in range(1, 6):
                        move_pointer(start[0] + (end[0] - start[0]) * i // 5, start[1] + (end[1] - start[1]) * i // 5)
                        time.sleep(0.03)
                    xdotool("mouseup", "1")
                finally:
                    xdotool("keyup", "shift")
                self.count("ghost drags")
        elif choice < 0.75:
            xdotool("key", "ctrl+shift+g")
            self.count("Ctrl+Shift+G")
        else:
            geometry = member.geometry()
            if geometry and geometry[2:] == FULL_SIZE and not member.stopped:
                x, y, width, _ = geometry
                move_pointer(x + width - 46 - 42 * 2 + 17, y + 21)  # the pin button
                xdotool("click", "1")
                member.pinned = not member.pinned
                member.undisturbed_since = time.monotonic()
                self.count("pin clicks")
        time.sleep(self.random.uniform(0.05, 0.4))

    # -- invariants -------------------------------------------------------------------------------

    def violation(self, what, texts):
        self.violations.append((time.strftime("%H:%M:%S"), what, texts))

    def lasting(self, name, observation):
        """True when the same suspicious observation was made by the previous check too."""
        previous = self.suspects.get(name)
        self.suspects[name] = observation
        return observation is not None and observation == previous

    def check(self):
        self.count("checks")
        now = time.monotonic()
        texts = {name: self.home.occupancy_text(name) for name in (GHOST_FILE, VISIBLE_FILE)}
        parsed = {}
        for name, text in texts.items():
            if text is None:
                parsed[name] = []
                continue
            try:
                value = json.loads(text)
                if not isinstance(value, list):
                    raise ValueError("not an array")
                parsed[name] = value
            except ValueError as error:
                self.violation(f"{name} does not parse: {error}", texts)
                return

        settled = [m for m in self.members if m.settled(now)]
        geometry = {m.pid: m.geometry() for m in settled}
        ghosts = parsed[GHOST_FILE]
        claims = parsed[VISIBLE_FILE]

        full_unpinned = sorted(m.pid for m in settled
                               if geometry[m.pid] and geometry[m.pid][2:] == FULL_SIZE
                               and not any(c.get("pid") == m.pid and c.get("kind") == "pinned" for c in claims))
        if self.lasting("two full", tuple(full_unpinned) if len(full_unpinned) > 1 else None):
            self.violation(f"unpinned full-size windows at once: pids {full_unpinned}", texts)

        for m in settled:
            size = geometry[m.pid][2:] if geometry[m.pid] else None
            if size not in (FULL_SIZE, GHOST_SIZE):
                continue  # in a transition
            own_ghost = [e for e in ghosts if e.get("pid") == m.pid]
            own_claims = [e for e in claims if e.get("pid") == m.pid]
            wanted_claims = 1 if size == FULL_SIZE else 0
            observation = (len(own_ghost), len(own_claims), size)
            if self.lasting(f"own {m.pid}", observation if (len(own_ghost) != 1 or len(own_claims) != wanted_claims)
                            else None):
                self.violation(f"pid {m.pid} ({'full size' if size == FULL_SIZE else 'ghost'}) has "
                               f"{len(own_ghost)} ghost-file entries and {len(own_claims)} claims", texts)

        long_dead = {pid for pid, died in self.dead.items() if now - died > DEAD_GRACE_SECONDS}
        heartbeating = any(g and g[2:] == FULL_SIZE for g in geometry.values())
        leftovers = sorted({e.get("pid") for e in ghosts if e.get("pid") in long_dead} |
                           {e.get("pid") for e in claims if e.get("pid") in long_dead and heartbeating})
        if self.lasting("dead", tuple(leftovers) or None):
            self.violation(f"entries of dead processes stay: pids {leftovers}", texts)

        settled_pids = {m.pid for m in settled}
        placed = [(e.get("pid"), (e.get("x"), e.get("y"), e.get("width"), e.get("height")))
                  for e in ghosts if e.get("kind") == "ghost" and e.get("pid") in settled_pids]
        overlapping = tuple(sorted((a, ra, b, rb) for i, (a, ra) in enumerate(placed)
                                   for b, rb in placed[i + 1:] if overlap(ra, rb)))
        if self.lasting("overlap", overlapping or None):
            self.violation(f"ghosts overlap: {overlapping}", texts)

        temporaries = [name for folder in ("GhostLayout", "Core")
                       for name in os.listdir(self.home.state_file(folder))
                       if ".tmp-" in name] if os.path.isdir(self.home.state_file("Core")) else []
        if len(temporaries) > MOST_TEMPORARIES:
            self.violation(f"{len(temporaries)} temporary siblings pile up", texts)

    # -- the whole run ------------------------------------------------------------------------------

    def run(self, duration, replace_every):
        move_pointer(SCREEN[0] - 5, SCREEN[1] - 5)
        for _ in range(PROCESSES):
            self.start_member()
        end = time.monotonic() + duration
        next_check = time.monotonic() + 1.0
        next_replacement = time.monotonic() + replace_every
        while time.monotonic() < end:
            self.operate()
            self.continue_stopped()
            if time.monotonic() >= next_replacement:
                self.replace_one()
                next_replacement = time.monotonic() + replace_every
            if time.monotonic() >= next_check:
                self.check()
                next_check += 1.0
                next_check = max(next_check, time.monotonic())

    def stop_all(self):
        for m in self.members:
            if m.stopped:
                m.program.process.send_signal(signal.SIGCONT)
            m.program.kill()

    def report(self, duration):
        print(f"\nSoak of {duration:g} s with {PROCESSES} processes:")
        for what in sorted(self.counts):
            print(f"  {what}: {self.counts[what]}")
        print(f"  violations: {len(self.violations)}")
        for when, what, texts in self.violations[:20]:
            print(f"\n[{when}] {what}")
            for name, text in texts.items():
                print(f"  {name}: {text}")
        if len(self.violations) > 20:
            print(f"\n... and {len(self.violations) - 20} more")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable")
    parser.add_argument("--duration", type=float, default=600.0, help="seconds (default 600)")
    parser.add_argument("--replace-every", type=float, default=4.0, help="seconds between kills or stops")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int(time.time())
    print(f"soak: seed {seed}, {args.duration:g} s", flush=True)

    with PrivateDisplay(size="%dx%d" % SCREEN), SharedHome() as home:
        soak = Soak(os.path.abspath(args.executable), home, seed)
        try:
            soak.run(args.duration, args.replace_every)
        except Failure as failure:
            soak.violation(f"the driver failed: {failure}", {})
        finally:
            soak.stop_all()
        soak.report(args.duration)
    sys.exit(1 if soak.violations else 0)


if __name__ == "__main__":
    main()
