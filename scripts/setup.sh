#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12 packages), when missing.
set -euo pipefail

packages=(
  # build and tests
  g++ cmake make googletest libgtest-dev libgmock-dev liberfa-dev libbenchmark-dev
  libhowardhinnant-date-dev tzdata  # the C++ date library and the time-zone database it reads
  # the clang builds: sanitizers and fuzzing
  clang libclang-rt-14-dev libfuzzer-14-dev
  # API reference, manual pages, the Debian package and its checks, the consumer test
  doxygen groff man-db lintian pkg-config dpkg-dev file fakeroot
  # Python module and the Python references
  python3-astropy python3-numpy python3-matplotlib python3-pytest pybind11-dev python3-pybind11
  python3-dev python3-venv python3-pip python3-setuptools
)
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
