"""A window manager that carries out every move or resize request, but late and one at a time, as a
busy machine's window manager does: each request waits its turn in a queue that moves on one
request per DELAY_MS milliseconds. A program that asks for many rectangles in a row (an animation,
a drag) hears the answers to its early requests long after it asked for its last one. It does not
reparent, decorate or focus; it maps windows at once. With --refuse-resizes it carries out only the
move of each request once a window is mapped, and refuses the resize (the program's requests
always carry a place, so each is answered by the move's ConfigureNotify). Run as a program:
python3 lagging_wm.py DELAY_MS [LOG] [--refuse-resizes]; it prints "ready" once it has taken the
display's redirect, and with LOG it writes one line per carried-out request and per
ConfigureNotify the X server sends about a window."""

import ctypes
import ctypes.util
import os
import select
import sys
import time

_xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
CONFIGURE_NOTIFY, MAP_REQUEST, CONFIGURE_REQUEST = 22, 20, 23
CW_GEOMETRY = 0x1F  # CWX | CWY | CWWidth | CWHeight | CWBorderWidth: stacking is left alone
CW_SIZE = 0xC  # CWWidth | CWHeight


class ConfigureRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("detail", ctypes.c_int),
                ("value_mask", ctypes.c_ulong)]


class ConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class MapRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class WindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


Event = ctypes.c_long * 24  # Xlib's XEvent union

_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER(WindowChanges)]
_xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]

_redirect_refused = False


def _on_error(display, error):
    # The only error that matters is the one at start: another window manager holds the redirect.
    # Later ones (a window destroyed while its request waited) are ignored.
    global _redirect_refused
    _redirect_refused = True
    return 0


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(_on_error)


def main(delay_ms, log_path=None, refuse_resizes=False):
    _xlib.XSetErrorHandler(_ERROR_HANDLER)
    display = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        sys.exit("cannot open the display")
    root = _xlib.XDefaultRootWindow(display)
    _xlib.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT_MASK | SUBSTRUCTURE_NOTIFY_MASK)
    _xlib.XSync(display, 0)
    if _redirect_refused:
        sys.exit("another window manager runs")
    print("ready", flush=True)

    log = open(log_path, "w", buffering=1) if log_path else None
    started = time.monotonic()
    queue = []  # (due, window, value_mask, WindowChanges)
    mapped = set()
    event = Event()
    fd = _xlib.XConnectionNumber(display)
    while True:
        while _xlib.XPending(display) > 0:
            _xlib.XNextEvent(display, ctypes.byref(event))
            kind = event[0] & 0xFFFFFFFF
            if kind == MAP_REQUEST:
                window = ctypes.cast(event, ctypes.POINTER(MapRequest)).contents.window
                _xlib.XMapWindow(display, window)
                mapped.add(window)
            elif kind == CONFIGURE_REQUEST:
                request = ctypes.cast(event, ctypes.POINTER(ConfigureRequest)).contents
                changes = WindowChanges(request.x, request.y, request.width, request.height, request.border_width)
                mask = request.value_mask & CW_GEOMETRY
                if refuse_resizes and request.window in mapped:
                    mask &= ~CW_SIZE
                due = max([time.monotonic()] + [item[0] for item in queue[-1:]]) + delay_ms / 1000
                queue.append((due, request.window, mask, changes))
            elif kind == CONFIGURE_NOTIFY and log:
                notify = ctypes.cast(event, ctypes.POINTER(ConfigureEvent)).contents
                log.write(f"{time.monotonic() - started:.3f} notify {notify.window:#x} "
                          f"{(notify.x, notify.y, notify.width, notify.height)}\n")
        now = time.monotonic()
        while queue and queue[0][0] <= now:
            _, window, mask, changes = queue.pop(0)
            _xlib.XConfigureWindow(display, window, mask, ctypes.byref(changes))
            if log:
                log.write(f"{now - started:.3f} carry out {window:#x} {mask:#x} "
                          f"{(changes.x, changes.y, changes.width, changes.height)}\n")
        _xlib.XFlush(display)
        timeout = max(0.0, queue[0][0] - time.monotonic()) if queue else None
        select.select([fd], [], [], timeout)


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if a != "--refuse-resizes"]
    main(float(arguments[0]), arguments[1] if len(arguments) > 1 else None, "--refuse-resizes" in sys.argv)
