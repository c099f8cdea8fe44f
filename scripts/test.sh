#!/usr/bin/env bash
# Sets up, then builds and runs the whole test suite twice: in an optimised
# g++ build, and in a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then checks the installation: the manual pages
# render without warnings, the API reference builds without warnings, a
# program builds and runs against an installed copy (CMake and pkg-config) and
# a moved installation still runs, and the Debian package builds and passes
# lintian without errors. The multi-threaded
# tests run under ThreadSanitizer in a build of their own, and every fuzz
# target runs for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The release build is configured for /usr so that it can also make the package.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSYZYGY_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

echo "== ThreadSanitizer"
scripts/test-tsan.sh

echo "== manual pages"
groff_warnings=$(groff -ww -man -Tutf8 man/*.1 2>&1 >/dev/null)
[[ -z $groff_warnings ]] || { echo "$groff_warnings" >&2; exit 1; }

echo "== API reference"
cmake --build build/release --target docs

echo "== installed library"
scripts/test-consumer.sh build/release

echo "== Debian package"
rm -f build/release/syzygy_*.deb
(cd build/release && cpack -G DEB)
contents=$(dpkg-deb --contents build/release/syzygy_*.deb)
for path in usr/bin/gravity usr/bin/almanac 'usr/lib/.*/libsyzygy\.a' usr/include/syzygy/syzygy.hpp \
    'usr/lib/.*/cmake/syzygy/syzygyConfig\.cmake' 'usr/lib/.*/pkgconfig/syzygy\.pc' \
    usr/share/man/man1/gravity.1.gz usr/share/man/man1/almanac.1.gz \
    usr/share/syzygy/PLANETS.NDX usr/share/syzygy/PLANETS.DAT usr/share/syzygy/PLANETS.SUM usr/share/doc/syzygy/copyright; do
  grep -Eq "\./${path}\$" <<<"$contents" || { echo "test: the package lacks $path" >&2; exit 1; }
done
lintian --fail-on error --tag-display-limit 0 build/release/syzygy_*.deb

echo "== Python package"
scripts/test-python.sh

echo "== fuzz targets"
scripts/test-fuzz.sh
