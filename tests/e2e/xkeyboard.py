"""Keyboard layouts and presses of physical keys, straight through libX11's XKB calls and XTest
(ctypes): a key pressed by its keycode, as a keyboard presses it, keeps the layout that is active
(xdotool may switch the group to find a key's symbol)."""

import ctypes
import ctypes.util
import subprocess

_xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XStringToKeysym.restype = ctypes.c_ulong
_xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
_xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
_xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XkbKeycodeToKeysym.restype = ctypes.c_ulong
_xlib.XkbKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.c_int]
_xlib.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
_xlib.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
_xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

XKB_USE_CORE_KEYBOARD = 0x100


def set_layouts(layouts):
    """The X server's keyboard layouts ("ru,us"); the first one is active."""
    subprocess.run(["setxkbmap", layouts], check=True, capture_output=True, timeout=20)


def is_latin_letter(keysym):
    return ord("a") <= keysym <= ord("z") or ord("A") <= keysym <= ord("Z")


class Keyboard:
    """A connection of its own to the X server for looking at the layouts and pressing keys."""

    def __enter__(self):
        self.display = _xlib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display for XTest")
        return self

    def __exit__(self, *exc):
        _xlib.XCloseDisplay(self.display)

    def keycode(self, name):
        """The keycode of the key that carries the keysym name ("g", "Control_L") in any group."""
        code = _xlib.XKeysymToKeycode(self.display, _xlib.XStringToKeysym(name.encode()))
        if code == 0:
            raise RuntimeError(f"no key carries {name}")
        return code

    def keysym(self, keycode, group, level=0):
        return _xlib.XkbKeycodeToKeysym(self.display, keycode, group, level)

    def active_group(self):
        state = ctypes.create_string_buffer(64)  # XkbStateRec begins with the effective group
        _xlib.XkbGetState(self.display, XKB_USE_CORE_KEYBOARD, state)
        return state.raw[0]

    def lock_group(self, group):
        """Makes the group-th layout the active one, as a layout switch does."""
        _xlib.XkbLockGroup(self.display, XKB_USE_CORE_KEYBOARD, group)
        _xlib.XSync(self.display, 0)

    def press(self, *keycodes):
        """Presses the keys in order and releases them in the opposite order."""
        for code in keycodes:
            _xtest.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(keycodes):
            _xtest.XTestFakeKeyEvent(self.display, code, 0, 0)
        _xlib.XSync(self.display, 0)
