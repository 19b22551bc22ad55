#!/usr/bin/env bash
# Runs every micro-benchmark program of the build folder and prints its figures.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
programs=("$build"/bench/orvela-bench-*)
[ ${#programs[@]} -gt 0 ] || { echo "no benchmarks built"; exit 0; }
for program in "${programs[@]}"; do
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2
done
