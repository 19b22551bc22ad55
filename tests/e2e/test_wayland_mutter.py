"""GNOME on Wayland: the program runs through XWayland under mutter's nested Wayland session, in a
private Xvfb (see nested_wayland.py). The first start's place (100, 100) does not fit the 600-pixel-high
output, so it opens moved up to fit (100, 80); when the pointer leaves it for the empty desktop, the
X server sees the pointer over no window and the window turns into its ghost, and grows back when
the pointer rests on the ghost, twice.

mutter's nested session offers no scale of its own (its output follows the outer display), so a
scale of 2 is left to test_wayland_kwin.py."""

from nested_wayland import NestedMutter, leave_and_hover_back, main

AWAY = [(760, 560), (740, 40)]  # on the empty desktop, right of the window


def scenario(executable):
    leave_and_hover_back(NestedMutter(), executable, (100, 80, 500, 520), AWAY)


if __name__ == "__main__":
    main(NestedMutter, scenario, "1000x800")
