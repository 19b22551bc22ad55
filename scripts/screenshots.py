#!/usr/bin/env python3
"""Takes the README's pictures under a private Xvfb with picom compositing (and drawing drop
shadows): the timer face, the ghost over another window (ImageMagick shows the backdrop), and the
same ghost once the compositor has stopped, when the window can no longer be see-through.
Usage: scripts/screenshots.py build/orvela-timer docs/"""

import os
import shutil
import subprocess
import tempfile
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from desktops import PrivateDisplay  # noqa: E402
from orvela import Program, TemporaryHome  # noqa: E402
from xinput import move_pointer  # noqa: E402


def grab(path, region):
    x, y, w, h = region
    subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path], check=True)


def main(executable, folder):
    os.makedirs(folder, exist_ok=True)
    with PrivateDisplay(desktop=["picom-shadows"]) as display, TemporaryHome() as home:
        # Something to stand in for the user's work beneath the ghost.
        picture = os.path.join(tempfile.mkdtemp(), "document.png")
        convert = shutil.which("convert-im6.q16") or "convert"
        subprocess.run([convert, "-size", "1100x760", "gradient:#27406b-#6d4c8f", "-font", "DejaVu-Sans",
                        "-pointsize", "30", "-fill", "#e8ecf4", "-gravity", "northwest", "-annotate", "+240+250",
                        "Quarterly report\n\n- revenue up 12 %%\n- three new ORVELA users\n- ship the timer",
                        picture], check=True)
        backdrop = subprocess.Popen(["display", "-geometry", "+0+0", "-title", "Document", picture],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        program = Program(executable, home)
        try:
            program.wait_for_window()
            time.sleep(0.5)
            grab(os.path.join(folder, "timer-face.png"), (90, 90, 520, 540))
            move_pointer(300, 300)
            time.sleep(0.4)
            move_pointer(1700, 1000)
            program.wait_for_geometry((225, 230, 250, 260), timeout=3)
            time.sleep(0.3)
            grab(os.path.join(folder, "ghost-over-window.png"), (0, 0, 720, 620))
            display.stop("picom-shadows")
            time.sleep(1.0)
            grab(os.path.join(folder, "ghost-without-compositor.png"), (0, 0, 720, 620))
            program.stop()
        finally:
            program.kill()
            backdrop.kill()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
