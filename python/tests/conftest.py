"""Locates the package built in the build tree (python_package target) and the
gravity and almanac programs beside it: SYZYGY_BUILD_DIR, default build/py."""

import os
import pathlib
import sys

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("SYZYGY_BUILD_DIR", SOURCE_DIR / "build" / "py")).resolve()
PACKAGE_PARENT = BUILD_DIR / "python"

if not (PACKAGE_PARENT / "syzygy").is_dir():
    raise pytest.UsageError(f"no built syzygy package in {PACKAGE_PARENT}: configure with "
                            f"-DSYZYGY_BUILD_PYTHON=ON and build target python_package")
sys.path.insert(0, str(PACKAGE_PARENT))


@pytest.fixture(scope="session")
def source_dir():
    return SOURCE_DIR


@pytest.fixture(scope="session")
def gravity_exe():
    exe = BUILD_DIR / "app" / "gravity" / "gravity"
    if not exe.is_file():
        pytest.fail(f"the gravity program is not built: {exe}")
    return exe


@pytest.fixture(scope="session")
def almanac_exe():
    exe = BUILD_DIR / "app" / "almanac" / "almanac"
    if not exe.is_file():
        pytest.fail(f"the almanac program is not built: {exe}")
    return exe


@pytest.fixture(scope="session")
def package_env():
    """The environment for running python3 -m syzygy on the built package."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([str(PACKAGE_PARENT)] + [p for p in [env.get("PYTHONPATH")] if p])
    return env
