#!/usr/bin/env bash
# Builds the library under ThreadSanitizer in build/tsan and runs the
# multi-threaded tests there: the library's reentrancy test, gravity's ordered
# parallel stream and its runs with --jobs 4 (any report fails the run). With --all, builds and
# runs the whole test suite under ThreadSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSYZYGY_TSAN=ON
if [[ "${1:-}" == "--all" ]]; then
  cmake --build build/tsan -j"$jobs"
  ctest --test-dir build/tsan --output-on-failure -j"$jobs"
else
  cmake --build build/tsan -j"$jobs" --target testing_test gravity_test gravity
  ctest --test-dir build/tsan --output-on-failure \
    -R '^(Reentrancy\.|OrderedParallel\.|GravityRecords\.|GravityReport\.|TermsWatch\.)'
fi
