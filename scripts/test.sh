#!/usr/bin/env bash
# Sets up, then builds and runs the whole test suite twice: in an optimised
# build, and under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# multi-threaded test under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_BENCH=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSYZYGY_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

scripts/test-tsan.sh
scripts/test-python.sh
