#!/usr/bin/python3
"""Reference values of UT1 - UTC, polar motion and the celestial pole offsets,
interpolated by astropy's IERS tables (IERS_B for the C04 series, IERS_A for
finals2000A files) on the files Debian's astropy ships, for
syzygy/time/eop_test.cpp.

For each file: its path and line count, then one line per instant: the UTC
day (MJD) and fraction of the day, UT1 - UTC (s), x, y, dX, dY (arcsec; nan
where astropy has none). The instants: random ones over the file's days, and
for the C04 series the last second of every day ending in a leap second.

usage: /usr/bin/python3 tools/make_eop_reference.py > syzygy/time/eop_reference_astropy.txt
"""

import numpy as np
from astropy.utils.iers import IERS_A, IERS_B

DATA = "/usr/lib/python3/dist-packages/astropy/utils/iers"
FILES = [  # path, table class, instants
    (DATA + "/data/eopc04_IAU2000.62-now", IERS_B, 1000),
    (DATA + "/tests/data/finals2000A-2016-02-30-test", IERS_A, 300),
    (DATA + "/tests/data/finals2000A-2016-04-30-test", IERS_A, 300),
]
MJD_ZERO = 2400000.5
# Days ending in a leap second, 1972-2016 (MJD).
LEAP_DAYS = [41498, 41682, 42047, 42412, 42777, 43143, 43508, 43873, 44238, 44785,
             45150, 45515, 46246, 47161, 47891, 48256, 48803, 49168, 49533, 50082,
             50629, 51178, 53735, 54831, 56108, 57203, 57753]


def main():
    rng = np.random.default_rng(31)
    for path, cls, count in FILES:
        table = cls.open(path)
        with open(path) as f:
            lines = sum(1 for _ in f)
        mjds = table["MJD"].value
        first, last = mjds[0], mjds[-1]
        t = np.sort(rng.uniform(first, last, count))
        if cls is IERS_B:
            leap = np.array([d + 86400.5 / 86401 for d in LEAP_DAYS if first <= d < last])
            t = np.concatenate([t, leap])
        day = np.floor(t)
        frac = t - day
        jd1, jd2 = MJD_ZERO + day, frac
        dut1 = table.ut1_utc(jd1, jd2).to_value("s")
        x, y = (v.to_value("arcsec") for v in table.pm_xy(jd1, jd2))
        dx, dy = (v.to_value("arcsec") for v in table.dcip_xy(jd1, jd2))
        print(f"# file {path} {lines}")
        for row in zip(day, frac, dut1, x, y, dx, dy):
            print("%d %.15f %.12f %.12f %.12f %.12f %.12f" % row)


main()
