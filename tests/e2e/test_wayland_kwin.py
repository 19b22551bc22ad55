"""KDE Plasma on Wayland: the program runs through XWayland under kwin_wayland, nested in a private
Xvfb (see nested_wayland.py). It opens at the first start's place (100, 100); when the pointer leaves it
for the empty desktop, the X server sees the pointer over no window and the window turns into its
ghost, and grows back when the pointer rests on the ghost; twice, and once more at a scale of 2,
where KWin scales the X11 window itself and XWayland keeps the desktop's logical pixels.

What XWayland does under KWin (Debian 12: KWin 5.27, XWayland 22.1; Debian 13: KWin 6.3.6,
XWayland 24.1.6; the same with a plain xmessage window): once the pointer has moved inside an X11
window, KWin sends XWayland the pointer's wl_pointer.leave when it goes onto the desktop or a
Wayland window, but XWayland takes the pointer as gone only when its relative pointer device moved
last, and KWin's nested X11 backend sends absolute motion alone. XWayland then keeps the pointer
over the window at its last position and reports no crossing to any X client. A real mouse also
sends relative motion, so on real hardware leaving is expected to work; absolute-only pointers
(a virtual machine's tablet, pens, touch screens) meet the fault. Entering a window and leaving it
without moving inside works, so this scenario enters and leaves the window in single jumps; the
desktop table in docs/desktop-support.md says so."""

from nested_wayland import NestedKWin, leave_and_hover_back, main

AWAY = [(900, 650), (850, 80)]  # on the empty desktop, right of the window


def scenario(executable):
    leave_and_hover_back(NestedKWin(), executable, (100, 100, 500, 520), AWAY)
    leave_and_hover_back(NestedKWin(scale=2), executable, (100, 100, 500, 520), AWAY)


if __name__ == "__main__":
    main(NestedKWin, scenario, "2100x1600")
