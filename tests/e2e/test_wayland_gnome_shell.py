"""GNOME Shell on Wayland: the program runs through XWayland under gnome-shell's nested session,
with GNOME's top bar, in a private Xvfb (see nested_wayland.py). A place saved under the top bar
(100, 0) opens below it, at (100, 32), the top of the work area that mutter publishes to XWayland
(_NET_WORKAREA and _GTK_WORKAREAS_D0: 0, 32, 800, 568); when the pointer leaves for the empty
desktop the window turns into its ghost below the top bar, and grows back when the pointer rests
on the ghost, twice."""

from nested_wayland import NestedGnomeShell, leave_and_hover_back, main
from orvela import saved_place

AWAY = [(760, 560), (740, 60)]  # on the empty desktop, right of the window, below the top bar


def scenario(executable):
    leave_and_hover_back(NestedGnomeShell(), executable, (100, 32, 500, 520), AWAY,
                         saved=saved_place((100, 0, 500, 520), (800, 600)))


if __name__ == "__main__":
    main(NestedGnomeShell, scenario, "1000x800")
