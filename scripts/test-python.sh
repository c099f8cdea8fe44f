#!/usr/bin/env bash
# Builds the Python package in build/py (option SYZYGY_BUILD_PYTHON), runs its
# pytest tests with the system Python, then checks that
# pip install --no-build-isolation . works offline in a fresh virtual
# environment that sees the system's packages, and that the installed package
# imports and finds its own terms files.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3  # Debian's Python, with numpy, matplotlib, pytest and pybind11
jobs=$(nproc 2>/dev/null || echo 2)
build=build/py

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSYZYGY_BUILD_PYTHON=ON -DSYZYGY_BUILD_TESTS=OFF \
      -DPython_EXECUTABLE="$python"
cmake --build "$build" -j"$jobs" --target python_package gravity
SYZYGY_BUILD_DIR="$PWD/$build" "$python" -m pytest -q python/tests

venv=$(mktemp -d)
trap 'rm -rf "$venv"' EXIT
"$python" -m venv --system-site-packages "$venv"
CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$venv/bin/pip" install --quiet --no-build-isolation --no-index .
(cd "$venv" && "$venv/bin/python" - <<'PY'
import os, syzygy
terms = os.path.join(os.path.dirname(syzygy.__file__), "terms")
assert sorted(os.listdir(terms)) == ["PLANETS.DAT", "PLANETS.NDX", "PLANETS.SUM"], terms
assert syzygy.PlanetTerms.load().folder.startswith(terms)
f = syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0)
assert 3.4e22 < f["magnitude"] < 3.8e22, f
print("pip install: syzygy", syzygy.__version__, "imports and computes from", terms)
PY
)
