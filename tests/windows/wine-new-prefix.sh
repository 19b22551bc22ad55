#!/usr/bin/env bash
# Makes a Wine prefix for the end-to-end scenarios and waits until Wine has finished setting it up:
# wine-new-prefix.sh PREFIX. wineboot returns while Wine's own services still set up the new
# prefix; a program started meanwhile (the first scenario's) came up with its timers not running
# (no heartbeat, no save), or its launcher exited at once. Waiting for the prefix's wineserver to
# end (a few seconds after its last program) leaves the scenarios a settled prefix.
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all
# Output to /dev/null: a wineserver started here would otherwise hold CTest's output pipe open.
wineboot --init </dev/null >/dev/null 2>&1
wineserver --wait </dev/null >/dev/null 2>&1 || true
