#!/usr/bin/env bash
# Fuzzes the readers of the state files (settings, timer preferences, occupancy entries) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer. Builds the targets with clang in
# a build folder of its own (build-fuzz), then runs each for FUZZ_SECONDS seconds (60) on a
# working copy of the seed corpus in fuzz/corpus. Fails when any target crashes, hangs or trips a
# sanitizer; the input that did it is kept in build-fuzz/artifacts/<target>/.
#
#   FUZZ_SECONDS=300 bash scripts/fuzz.sh            # longer runs
#   bash scripts/fuzz.sh occupancy                    # one target
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings timer-preferences occupancy)

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELA_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    ${JUCE_MODULES_DIR:+-DJUCE_MODULES_DIR="$JUCE_MODULES_DIR"} >/dev/null
cmake --build "$build" -j 2 --target orvela-fuzz-targets

# The targets write their inputs into files; a memory file system keeps the saves' fsyncs cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
summary=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$artifacts"
    echo "fuzz: $target for $seconds s"

    # New inputs go into the working corpus; the seeds in the repository stay as they are.
    if ! "$build/fuzz/orvela-fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -dict=fuzz/json.dict -print_final_stats=1 -artifact_prefix="$artifacts" \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        failed+=("$target")
        tail -n 60 "$log"
    fi

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
    corpus_size=$(find "$corpus" -type f | wc -l)
    summary+=("$(printf '%-18s %10s runs %7s/s  %-22s corpus %s' "$target" "${runs:-?}" "${speed:-?}" "${coverage:-?}" "$corpus_size")")
done

echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts, logs in $build/fuzz-*.log)"
    exit 1
fi
echo "fuzz: no crash, hang or sanitizer report in ${#targets[@]} target(s), $seconds s each"
