"""Builds the syzygy Python package: CMake builds the compiled module
(syzygy._core, option SYZYGY_BUILD_PYTHON) and the planetary terms pair, which
are copied into the package. Works offline with Debian's setuptools, pybind11
and cmake: pip install --no-build-isolation ."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    """Builds the python_package target and copies its module and terms files."""

    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir),
                        "-DCMAKE_BUILD_TYPE=Release", "-DSYZYGY_BUILD_PYTHON=ON",
                        "-DSYZYGY_BUILD_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}"],
                       check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "python_package",
                        "-j", jobs], check=True)
        built = build_dir / "python" / "syzygy"
        module = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        module.parent.mkdir(parents=True, exist_ok=True)
        candidates = sorted(built.glob("_core*.so"))
        if not candidates:
            raise RuntimeError(f"the CMake build made no _core module in {built}")
        shutil.copy2(candidates[0], module)
        terms = module.parent / "terms"
        terms.mkdir(exist_ok=True)
        for name in ("PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM"):
            shutil.copy2(built / "terms" / name, terms / name)


setup(ext_modules=[Extension("syzygy._core", sources=[])], cmdclass={"build_ext": CMakeBuild})
