#!/usr/bin/env bash
# Installs the Debian 12 packages that one use of the sources needs, when missing.
#
#   scripts/setup.sh build     compile the library and the programs (Release,
#                              -DSYZYGY_BUILD_TESTS=OFF) and run them
#   scripts/setup.sh package   build, plus the API reference and the Debian package (cpack -G DEB)
#   scripts/setup.sh test      everything: package, plus the test suite and its references,
#                              the clang builds, the manual-page and package checks, the
#                              Python module and the benchmarks (the default)
set -euo pipefail

what=${1:-test}
build_set=(
  # compiler and build tools; the terms generator runs at build time
  g++ cmake make
  # the C++ date library and the time-zone database it reads
  libhowardhinnant-date-dev tzdata
)
package_set=(
  # API reference (part of the package); dpkg-shlibdeps and file for cpack -G DEB
  doxygen dpkg-dev file
)
test_set=(
  # test suite and benchmarks; ERFA as the tests' reference
  googletest libgtest-dev libgmock-dev liberfa-dev libbenchmark-dev
  # the benchmark's CPU times
  time
  # the clang builds: sanitizers and fuzzing
  clang libclang-rt-14-dev libfuzzer-14-dev
  # manual pages, the package's checks, the consumer test
  groff man-db lintian pkg-config fakeroot
  # Python module and the Python references (astropy, ERFA, JPL DE405)
  python3-astropy python3-numpy python3-matplotlib python3-pytest pybind11-dev python3-pybind11
  python3-dev python3-venv python3-pip python3-setuptools
  python3-erfa python3-jplephem python3-casacore casacore-data-jpl-de405
  # the satellite propagator's reference and its published verification set
  python3-sgp4
)
case $what in
  build) packages=("${build_set[@]}") ;;
  package) packages=("${build_set[@]}" "${package_set[@]}") ;;
  test) packages=("${build_set[@]}" "${package_set[@]}" "${test_set[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [build|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "setup: missing packages: ${missing[*]} (run as root, or: sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
fi
