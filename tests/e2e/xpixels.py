"""Reads pixels and selections straight from the X server through libX11 (ctypes): a window's own
ARGB pixels as the program drew them, and the root window as the screen shows it. Also moves the
pointer as a mouse does (XTest)."""

import ctypes
import ctypes.util
import os

_xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the rest is never touched here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XGetImage.restype = ctypes.POINTER(XImage)
_xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XInternAtom.restype = ctypes.c_ulong
_xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_xlib.XGetSelectionOwner.restype = ctypes.c_ulong
_xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

# A window that vanished between finding and reading it gives an X error; Xlib's default handler
# would end the test process, this one lets XGetImage return nothing instead.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_xlib.XSetErrorHandler(_ERROR_HANDLER)


class _Display:
    def __enter__(self):
        self.handle = _xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.handle:
            raise RuntimeError("cannot open the X display")
        return self.handle

    def __exit__(self, *exc):
        _xlib.XCloseDisplay(self.handle)


class MousePointer:
    """Moves the pointer through XTest, as a mouse moves it: unlike a warp (xdotool mousemove), the
    X server then reports raw motion to whoever selected it."""

    def __enter__(self):
        self.xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.display = _Display()
        self.handle = self.display.__enter__()
        return self

    def __exit__(self, *exc):
        self.display.__exit__(*exc)

    def move_to(self, x, y):
        self.xtest.XTestFakeMotionEvent(ctypes.c_void_p(self.handle), -1, x, y, 0)
        _xlib.XFlush(ctypes.c_void_p(self.handle))


class Picture:
    """Pixels of a window or of the screen, read as (red, green, blue, alpha)."""

    def __init__(self, width, height, depth, rows):
        self.width, self.height, self.depth, self._rows = width, height, depth, rows

    def at(self, x, y):
        blue, green, red, alpha = self._rows[y][4 * x:4 * x + 4]
        return (red, green, blue, alpha if self.depth == 32 else 255)


def read_window(window, x, y, width, height):
    """The window's own pixels in the rectangle (window coordinates), for a 32-bit window with
    their alpha; None when the window is gone or cannot be read."""
    with _Display() as display:
        image = _xlib.XGetImage(display, int(window), x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {img.bits_per_pixel} bits per pixel")
            start = ctypes.addressof(img.data.contents)
            rows = [ctypes.string_at(start + row * img.bytes_per_line, 4 * img.width) for row in range(img.height)]
            return Picture(img.width, img.height, img.depth, rows)
        finally:
            _xlib.XFree(ctypes.cast(img.data, ctypes.c_void_p))
            _xlib.XFree(ctypes.cast(image, ctypes.c_void_p))


def read_screen(x, y, width, height):
    """What the screen shows in the rectangle: the root window with everything on it, which under
    a compositor is the compositor's picture. Coordinates of the result start at (x, y)."""
    with _Display() as display:
        root = _xlib.XDefaultRootWindow(display)
    return read_window(root, x, y, width, height)


def selection_owner(name):
    """The window that owns the named selection (0 when nobody does)."""
    with _Display() as display:
        return _xlib.XGetSelectionOwner(display, _xlib.XInternAtom(display, name.encode(), 0))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


_xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
_xlib.XFlush.argtypes = [ctypes.c_void_p]


def request_close(window):
    """Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
    with _Display() as display:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window)
        event.client.message_type = _xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        _xlib.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        _xlib.XFlush(display)


_uint = ctypes.c_uint
_xlib.XGrabServer.argtypes = [ctypes.c_void_p]
_xlib.XUngrabServer.argtypes = [ctypes.c_void_p]
_xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(_uint),
                               ctypes.POINTER(_uint), ctypes.POINTER(_uint), ctypes.POINTER(_uint)]
_xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]


def window_geometry(window):
    """(x, y, width, height) of a window, x and y absolute on the screen (also inside a window
    manager's frame); None when it is gone. The size and the place take two requests; the server
    is grabbed around them, so a window manager cannot move the window in between and give a
    place of one moment with a size of another."""
    with _Display() as display:
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, absolute_x, absolute_y = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = _uint(), _uint(), _uint(), _uint()
        _xlib.XGrabServer(display)
        try:
            if not _xlib.XGetGeometry(display, int(window), ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                      ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                      ctypes.byref(depth)):
                return None
            # As xwininfo reports it: the outer corner of the window's border.
            if not _xlib.XTranslateCoordinates(display, int(window), root.value, -border.value, -border.value,
                                               ctypes.byref(absolute_x), ctypes.byref(absolute_y),
                                               ctypes.byref(child)):
                return None
        finally:
            _xlib.XUngrabServer(display)
            _xlib.XFlush(display)
        return (absolute_x.value, absolute_y.value, width.value, height.value)
