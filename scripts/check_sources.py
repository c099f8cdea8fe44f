#!/usr/bin/env python3
"""Two checks of the sources, each exiting 1 with a line per fault naming the
file and the line.

  check_sources.py ROOT constants   each constant of syzygy/core/constants.hpp
      is written once in the product code (syzygy/, app/, python/; tests,
      reference scripts and comments aside).
  check_sources.py ROOT includes    no file outside app/ includes or compiles a
      file of app/, and nothing in syzygy/ includes a console header.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1]
HOME = "syzygy/core/constants.hpp"

# The literals of the constants' values, as a number token (so that 86400 does
# not match 864000, nor 6378.14 match 6378.140 written elsewhere).
LITERALS = [
    "86400", "86400.0", "864000", "299792.458", "299792458", "149597870", "149597870.0", "149597870.7",
    "149597870.700", "0.0057755183", "1.5812507323750856e-7", "8.794", "8.794148", "4.26345151167726e-05",
    "20.49552", "9.936508497454117e-05", "0.005693", "9.936159431603718e-05", "6378.14", "6378140",
    "6378137", "6378137.0", "298.257", "298.257223563", "0.9966471868221031", "102.93735", "1.71946",
    "1.71954", "959.63", "0.2725076", "1737.4", "1.32712440018e20", "3.986004418e14", "81.30056",
    "1.97412574336e-8", "8.004e44", "2.953476e37",
]
NUMBER = re.compile(r"(?<![\w.])\d[\d.]*(?:[eE][-+]?\d+)?(?![\w.])")
PRODUCT = ["syzygy", "app", "python"]
SUFFIXES = {".cpp", ".hpp", ".inc", ".py"}


def is_test(path: pathlib.Path) -> bool:
    name = path.name
    return (name.endswith(("_test.cpp", "_test.py", "_reference.py", "_reference.inc", "_preload.cpp"))
            or "tests" in path.parts or "testing" in path.parts or "testdata" in path.parts
            or name.startswith(("test_", "bench_")) or name == "conftest.py")


def code_of(line: str, python: bool) -> str:
    """The line without its comment (and, for Python, without strings)."""
    if python:
        line = re.sub(r"(\"\"\"|'''|\"[^\"]*\"|'[^']*')", "", line)
        return line.split("#", 1)[0]
    line = re.sub(r'"([^"\\]|\\.)*"', '""', line)
    return line.split("//", 1)[0]


def constant_faults() -> list:
    wanted = {float(v): v for v in LITERALS}
    faults = []
    for top in PRODUCT:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix not in SUFFIXES or is_test(path):
                continue
            rel = path.relative_to(ROOT).as_posix()
            if rel == HOME:
                continue
            python = path.suffix == ".py"
            in_doc = False
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if python and line.count('"""') % 2 == 1:
                    in_doc = not in_doc
                    continue
                if in_doc or line.lstrip().startswith(("///", "//", "*", "/*")):
                    continue
                for token in NUMBER.findall(code_of(line, python)):
                    try:
                        value = float(token)
                    except ValueError:
                        continue
                    if token in LITERALS or (value in wanted and "." in token and len(token) > 4):
                        faults.append(f"{rel}:{number}: {token} (write the named constant of {HOME})")
    return faults


APP_INCLUDE = re.compile(r'#\s*include\s*[<"]app/')
APP_SOURCE = re.compile(r"\bapp/[\w/]+\.(?:cpp|hpp)\b")
CONSOLE_INCLUDE = re.compile(r'#\s*include\s*[<"][^">]*console[^">]*[">]')
SKIPPED = {".git", "build"}


def include_faults() -> list:
    faults = []
    for path in sorted(ROOT.rglob("*")):
        rel = path.relative_to(ROOT)
        if not path.is_file() or rel.parts[0] in SKIPPED or rel.parts[0] == "app" or rel.parts[0].startswith("build"):
            continue
        cmake = path.name == "CMakeLists.txt" or path.suffix == ".cmake"
        if path.suffix not in {".cpp", ".hpp", ".h", ".inc"} and not cmake:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if cmake and not line.lstrip().startswith("#") and APP_SOURCE.search(line):
                faults.append(f"{rel.as_posix()}:{number}: compiles a file of app/")
            if not cmake and APP_INCLUDE.search(line):
                faults.append(f"{rel.as_posix()}:{number}: includes a file of app/")
            if not cmake and rel.parts[0] == "syzygy" and CONSOLE_INCLUDE.search(line):
                faults.append(f"{rel.as_posix()}:{number}: includes a console header")
    return faults


def main() -> int:
    kind = sys.argv[2] if len(sys.argv) > 2 else "constants"
    if kind not in ("constants", "includes"):
        print("usage: check_sources.py ROOT constants|includes", file=sys.stderr)
        return 2
    faults = constant_faults() if kind == "constants" else include_faults()
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
