#!/usr/bin/env bash
# Starts ORVELA Timer. Without a display it runs on a private Xvfb and, once the window is up,
# saves a picture of the screen to build/screenshot.png. Runs until Ctrl-C.
set -euo pipefail
program=${1:-build/orvela-timer}

if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

exec bash "$(dirname "$0")/with-display.sh" bash -c '
    program=$1
    screenshot=$(dirname "$program")/screenshot.png
    "$program" &
    pid=$!
    trap "kill -INT $pid 2>/dev/null; wait $pid" INT TERM
    if timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1; then
        sleep 1
        import -window root "$screenshot" && echo "Screenshot saved to $screenshot"
    fi
    wait $pid
' run "$program"
