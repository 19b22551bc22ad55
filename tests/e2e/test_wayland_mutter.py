"""GNOME on Wayland: the program runs through XWayland under mutter's nested Wayland session, in a
private Xvfb (see nested_wayland.py). The first start's place (100, 100) does not fit the 600-pixel-high
output, so it opens moved up to fit (100, 80); when the pointer leaves it for the empty desktop, the
X server sees the pointer over no window and the window turns into its ghost, and grows back when
the pointer rests on the ghost, twice.

mutter's nested session offers no scale of its own (its output follows the outer display), so a
scale of 2 is left to test_wayland_kwin.py."""

import sys

from nested_wayland import SKIP, NestedMutter, leave_and_hover_back
from orvela import run

AWAY = [(760, 560), (740, 40)]  # on the empty desktop, right of the window


def scenario(executable):
    leave_and_hover_back(NestedMutter(), executable, (100, 80, 500, 520), AWAY)


if __name__ == "__main__":
    missing = NestedMutter.missing()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs them)")
        sys.exit(SKIP)
    run(scenario, sys.argv[1], desktop=[], size="1000x800")
