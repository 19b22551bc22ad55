#!/usr/bin/env bash
# Benchmarks the real program under private Xvfb displays (scripts/bench-program.py), then runs
# every micro-benchmark program of the build folder; both print tables of medians.
# ORVELA_BENCH_RUNS (default 3) and ORVELA_BENCH_SECONDS (default 30) set the number of runs and
# the length of each CPU measuring window.
set -euo pipefail
build=${1:-build}
[ -x "$build/orvela-timer" ] || { echo "bench: $build/orvela-timer is not built" >&2; exit 1; }
exec python3 "$(dirname "$0")/bench-program.py" "$build/orvela-timer" --micro "$build/bench"
