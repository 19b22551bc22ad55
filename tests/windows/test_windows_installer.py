"""The Windows installer under Wine: a silent per-user install puts the program under
%LOCALAPPDATA%\\Programs\\ORVELA Timer with a Start menu shortcut and an Apps & features entry;
installing again with /StartAtSignIn adds the start at sign-in; the installed program starts and
closes; the silent uninstall takes all of that away and leaves the user's state in
%APPDATA%\\ORVELA. Skipped (77) where NSIS's makensis is missing, so no installer was built."""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktops import run  # noqa: E402
from orvela import Program, TemporaryHome, check, wait_until, wine_application_data  # noqa: E402

PRODUCT = "ORVELA Timer"
UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + PRODUCT
RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"


def install_folder():
    local = os.path.join(os.path.dirname(wine_application_data()), "Local")
    return os.path.join(local, "Programs", PRODUCT)


def shortcut():
    return os.path.join(wine_application_data(), "Microsoft", "Windows", "Start Menu", "Programs", PRODUCT + ".lnk")


def wine_environment(home):
    # No launcher entries for the host's desktop from the shortcut (Wine's winemenubuilder).
    return dict(home.environment(), WINEDLLOVERRIDES="winemenubuilder.exe=d")


def wine(home, *command, timeout=120):
    return subprocess.run(["wine", *command], env=wine_environment(home), capture_output=True, text=True,
                          timeout=timeout)


def registry_values(home, key):
    """The values of a registry key as {name: data}; None when the key does not exist."""
    result = wine(home, "reg", "query", key, timeout=60)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        parts = line.strip().split("    ", 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2]
    return values


def sign_in_start(home):
    return (registry_values(home, RUN_KEY) or {}).get(PRODUCT)


def remove_leftovers(home):
    """Takes away what an earlier, failed run may have left in the shared prefix."""
    shutil.rmtree(install_folder(), ignore_errors=True)
    if os.path.exists(shortcut()):
        os.remove(shortcut())
    wine(home, "reg", "delete", UNINSTALL_KEY, "/f", timeout=60)
    wine(home, "reg", "delete", RUN_KEY, "/v", PRODUCT, "/f", timeout=60)


def install(home, setup, *options):
    result = wine(home, setup, "/S", *options)
    check(result.returncode == 0, f"the silent install exited with {result.returncode}: {result.stderr[-500:]}")


def scenario(setup):
    with TemporaryHome() as home:
        remove_leftovers(home)
        try:
            install(home, setup)
            program_file = os.path.join(install_folder(), "orvela-timer.exe")
            check(os.path.isfile(program_file), f"no program at {program_file}")
            check(os.path.isfile(shortcut()), "no Start menu shortcut")
            entry = registry_values(home, UNINSTALL_KEY)
            check(entry is not None, "no Apps & features entry")
            for name in ("DisplayName", "DisplayVersion", "DisplayIcon", "Publisher", "UninstallString",
                         "QuietUninstallString", "InstallLocation", "NoModify", "NoRepair", "EstimatedSize"):
                check(name in entry, f"the Apps & features entry lacks {name}: {entry}")
            check(entry["DisplayName"] == PRODUCT and entry["DisplayVersion"] == "1.0.0", f"entry {entry}")
            installed_at = entry["InstallLocation"]
            check(installed_at.endswith("\\AppData\\Local\\Programs\\" + PRODUCT), f"installed at {installed_at}")
            check(sign_in_start(home) is None, "the start at sign-in is on though not chosen")

            install(home, setup, "/StartAtSignIn")
            check(sign_in_start(home) == f'"{installed_at}\\orvela-timer.exe"', f"sign-in start {sign_in_start(home)}")

            program = Program(program_file, home)
            try:
                program.wait_for_window()
                check(program.stop() == 0, "non-zero exit after the close request")
            finally:
                program.kill()
            check(os.path.isfile(home.settings_file()), "the installed program saved no settings")

            uninstaller = entry["UninstallString"].strip('"')
            result = wine(home, uninstaller, "/S")
            check(result.returncode == 0, f"the silent uninstall exited with {result.returncode}")
            # The uninstaller runs on from a copy of itself in the temporary folder.
            wait_until(lambda: not os.path.exists(install_folder()), "the program's folder stays", timeout=60)
            check(not os.path.exists(shortcut()), "the Start menu shortcut stays")
            check(registry_values(home, UNINSTALL_KEY) is None, "the Apps & features entry stays")
            check(sign_in_start(home) is None, "the start at sign-in stays")
            check(os.path.isfile(home.settings_file()), "the uninstall took the user's settings")
        finally:
            remove_leftovers(home)


if __name__ == "__main__":
    if shutil.which("makensis") is None or not os.path.isfile(sys.argv[1]):
        print("skipped: no installer was built (NSIS's makensis is missing)")
        sys.exit(77)
    run(scenario, sys.argv[1])
