#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The program writes into a file that is passed on once it has ended: a wineserver started by this
# wine would otherwise keep CTest's output pipe open after the program ended, and CTest would wait
# for it until the timeout. The prefix's wineserver stays for a minute after its last program, so
# the tests that follow do not start it again.
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all
shift
wineserver -p60 </dev/null >/dev/null 2>&1 || true # already running: nothing to do
output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
