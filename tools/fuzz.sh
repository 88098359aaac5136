#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60) from its seed corpus in tests/fuzz/corpus/NAME, the
# target being NAME_fuzz. A crash or a broken invariant stops the script with the input saved.
# Set UPDRAFT_FUZZ_BUILD_DIR for another build folder, UPDRAFT_FUZZ_CMAKE_ARGS for more build
# settings (e.g. -DUPDRAFT_WERROR=ON).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${UPDRAFT_FUZZ_BUILD_DIR:-$top/build-fuzz}"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

targets=()
for corpus in "$top"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")_fuzz")
done

# shellcheck disable=SC2086
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DUPDRAFT_FUZZ=ON -DUPDRAFT_TESTS=OFF -DUPDRAFT_BENCH=OFF ${UPDRAFT_FUZZ_CMAKE_ARGS:-} >/dev/null
ninja -C "$build" -j "$jobs" "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in "${targets[@]}"; do
    name="${target%_fuzz}"
    # New inputs go to a scratch folder: the committed corpus stays small and reviewed.
    work="$(mktemp -d)"
    echo "fuzz: $target for ${seconds}s"
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work" "$top/tests/fuzz/corpus/$name" 2>"$work/log.txt"; then
        tail -n 60 "$work/log.txt"
        echo "fuzz: $target failed; the input is in $work" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$work/log.txt" | sed "s/^/fuzz: $target: /"
    rm -rf "$work"
done
