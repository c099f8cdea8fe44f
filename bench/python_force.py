#!/usr/bin/python3
"""Times the Python module on a gravity data file: syzygy.read_data_file, then
syzygy.gravity_force over all its records, and prints the CPU seconds of each
(this process and its threads; the interpreter's start and imports excluded).

usage: PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_force.py DATA_FILE
"""

import pathlib
import sys
import time

# The package is imported from PYTHONPATH (a build tree's python folder), never
# from the sources beside this file.
_HERE = pathlib.Path(__file__).resolve().parent
sys.path = [p for p in sys.path if pathlib.Path(p or ".").resolve() != _HERE]
import syzygy  # noqa: E402


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    start = time.process_time()
    data = syzygy.read_data_file(argv[0])
    read = time.process_time() - start
    r = data.records
    start = time.process_time()
    syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"], data.latitude, data.longitude, data.time_zone)
    force = time.process_time() - start
    print(f"python: {len(r)} records, read_data_file {read:.3f} s CPU, gravity_force {force:.3f} s CPU")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
