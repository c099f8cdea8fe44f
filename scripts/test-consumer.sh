#!/usr/bin/env bash
# Installs Syzygy from a build into a temporary prefix; builds and runs the
# program in examples/consumer against it, once with find_package and once with
# pkg-config; then moves the prefix to another folder and runs the installed
# gravity on examples/nyse.txt from a third folder, with no option, checking
# that it finds its terms in the moved prefix and writes the same report as
# the build's own gravity.
#   usage: scripts/test-consumer.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${1:-build/release}")
jobs=$(nproc 2>/dev/null || echo 2)

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_TESTS=OFF
fi
cmake --build "$build" -j"$jobs" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/syzygy-consumer.XXXXXX")
build_terms=$build/terms
cleanup() {
  [[ -d $build_terms.hidden ]] && mv "$build_terms.hidden" "$build_terms"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-consumer: $*" >&2; exit 1; }

echo "== install into $work/prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
[[ -z $(find "$prefix/include" -name '*_test*' -o -name '*fixture*' -o -name '*_for_tests*' -o -path '*/syzygy/testing*') ]] \
  || fail "test-only headers were installed"
pc=$(find "$prefix" -name syzygy.pc) && [[ -n $pc ]] || fail "syzygy.pc was not installed"
libdir=$(dirname "$(dirname "$pc")")

# The Moon at 1992 April 12.0 TT, mean equinox of date: 133.162655 deg,
# -3.229126 deg, 368409.7 km (a published reference value), to 0.0001 deg:
# enough to show the installed library was linked and ran.
expected="longitude 133\.1626[0-9]{2} deg, latitude -3\.2291[0-9]{2} deg, distance 368409\.[0-9] km"

echo "== consumer with find_package"
cmake -S examples/consumer -B "$work/with-cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/with-cmake" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/with-cmake/moon" | tee "$work/out-cmake"
grep -Eq "$expected" "$work/out-cmake" || fail "find_package consumer: unexpected output"

echo "== consumer with pkg-config"
export PKG_CONFIG_PATH=$(dirname "$pc")
# shellcheck disable=SC2046  # the flags are meant to split into words
${CXX:-c++} -std=c++20 -o "$work/moon-pkg-config" examples/consumer/main.cpp $(pkg-config --cflags --libs syzygy)
LD_LIBRARY_PATH=$libdir "$work/moon-pkg-config" | tee "$work/out-pkg-config"
grep -Eq "$expected" "$work/out-pkg-config" || fail "pkg-config consumer: unexpected output"

echo "== moved installation: gravity on examples/nyse.txt"
mv "$prefix" "$work/moved"
mkdir "$work/elsewhere"
data=$root/examples/nyse.txt
(cd "$work/elsewhere" && "$build/app/gravity/gravity" --quiet "$data" "$work/expected-report.txt" >/dev/null)
# The build tree's terms folder is hidden so that only the moved prefix holds them.
[[ -d $build_terms ]] && mv "$build_terms" "$build_terms.hidden"
status=0
(cd "$work/elsewhere" && "$work/moved/bin/gravity" "$data" report.txt >/dev/null) || status=$?
mv "$build_terms.hidden" "$build_terms"
[[ $status -eq 0 ]] || fail "installed gravity failed with status $status"
cmp "$work/elsewhere/report.txt" "$work/expected-report.txt" || fail "installed gravity wrote a different report"
echo "test-consumer: all passed"
