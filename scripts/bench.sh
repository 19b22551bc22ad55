#!/usr/bin/env bash
# Benchmarks the real program under private Xvfb displays (scripts/bench-program.py), then runs
# every micro-benchmark program of the build folder; both print tables of medians. Then the floor
# of a 30 Hz tick (a bare timerfd loop, scripts/bench-floor.py) for comparison. Last, the
# scale benchmark (scripts/bench-scale.py) runs 16 and 32 processes on one display.
# ORVELA_BENCH_RUNS (default 3) and ORVELA_BENCH_SECONDS (default 30) set the number of runs and
# the length of each CPU measuring window.
set -euo pipefail
build=${1:-build}
[ -x "$build/orvela-timer" ] || { echo "bench: $build/orvela-timer is not built" >&2; exit 1; }
python3 "$(dirname "$0")/bench-program.py" "$build/orvela-timer" --micro "$build/bench"
python3 "$(dirname "$0")/bench-floor.py" "$build/bench/orvela-tick-floor"
exec python3 "$(dirname "$0")/bench-scale.py" "$build/orvela-timer" --probe "$build/bench/flock-probe.so"
