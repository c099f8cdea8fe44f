#!/usr/bin/env bash
# Sets up, builds gravity and runs it on the bundled New York example;
# the report goes to build/release/nyse-report.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs" --target gravity planet_terms
build/release/app/gravity/gravity examples/nyse.txt build/release/nyse-report.txt
echo
echo "report: build/release/nyse-report.txt"
