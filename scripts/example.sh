#!/usr/bin/env bash
# Installs what building and running gravity needs (scripts/setup.sh build),
# builds gravity and the planetary terms without the test suite, and runs it on
# the bundled New York example; the report goes to build/release/nyse-report.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_TESTS=OFF
cmake --build build/release -j"$jobs" --target gravity planet_terms
build/release/app/gravity/gravity examples/nyse.txt build/release/nyse-report.txt
echo
echo "report: build/release/nyse-report.txt"
