#!/usr/bin/python3
"""Reference table of the Sun's and the Moon's tide-generating accelerations
at a dozen sites, 1961-2059, from the JPL DE405 ephemeris, for
syzygy/pull/tide_test.cpp.

The places come from DE405's Chebyshev records (the casacore table that
Debian's casacore-data-jpl-de405 ships, read with python3-casacore); the
celestial-to-terrestrial rotation (IAU 2006/2000A, no polar motion) and the
WGS84 site from ERFA (python3-erfa). Delta-T = TT - UT comes from the almanac
program, so that the table and the library see the same instants; DE405's
TDB is taken as TT (they differ by under 2 ms).

usage: /usr/bin/python3 tools/make_tide_reference.py ALMANAC > syzygy/pull/tide_reference_de405.txt
"""

import json
import math
import subprocess
import sys

import erfa
import numpy as np
from casacore.tables import table

DE405 = "/usr/share/casacore/data/ephemerides/DE405"
GM_SUN = 1.32712440018e20  # m^3/s^2
GM_MOON = 3.986004418e14 / 81.30056
NM_S2 = 1e-9

SITES = [  # degrees north, degrees east, metres above the WGS84 ellipsoid
    (0.0, 0.0, 0.0),
    (51.4779, -0.0015, 46.0),
    (-33.87, 151.21, 58.0),
    (89.9, 45.0, 0.0),
    (-89.99, 139.27, 2835.0),
    (78.92, 11.93, 4000.0),
    (-22.95, -67.76, 4000.0),
    (35.68, 139.69, 40.0),
    (19.82, -155.47, 3400.0),
    (-54.8, -68.3, 10.0),
    (64.14, -21.94, 20.0),
    (-0.2, 100.32, 865.0),
]


class De405:
    def __init__(self, path):
        t = table(path, readonly=True, ack=False)
        self.mjd = np.asarray(t.getcol("MJD"))
        self.x = np.asarray(t.getcol("x"))
        ptr = np.asarray(t.getcolkeywords("x")["Description"]).reshape(3, 13)
        self.offset, self.ncoef, self.nsub = ptr[0], ptr[1], ptr[2]
        self.emrat = t.getkeywords()["EMRAT"]
        self.span = t.getkeywords()["dMJD"]

    def body(self, index, mjd_tdb):
        """Position (km, ICRF) of body index at mjd_tdb: EMB 2, Moon 9 (geocentric), Sun 10."""
        row = int(np.searchsorted(self.mjd, mjd_tdb, side="right")) - 1
        if row < 0 or mjd_tdb > self.mjd[row] + self.span:
            raise ValueError(f"MJD {mjd_tdb} outside DE405")
        n, nsub = int(self.ncoef[index]), int(self.nsub[index])
        frac = (mjd_tdb - self.mjd[row]) / self.span * nsub
        sub = min(int(frac), nsub - 1)
        s = 2 * (frac - sub) - 1
        base = int(self.offset[index]) - 3 + sub * 3 * n
        return np.array([np.polynomial.chebyshev.chebval(s, self.x[row, base + c * n: base + (c + 1) * n])
                         for c in range(3)])


def tide(gm, body, site_m, lat, lon):
    d = body - site_m
    a = gm * (d / np.linalg.norm(d) ** 3 - body / np.linalg.norm(body) ** 3)
    sp, cp, sl, cl = math.sin(lat), math.cos(lat), math.sin(lon), math.cos(lon)
    east = -sl * a[0] + cl * a[1]
    north = -sp * cl * a[0] - sp * sl * a[1] + cp * a[2]
    up = cp * cl * a[0] + cp * sl * a[1] + sp * a[2]
    return east, north, up


def main():
    almanac = sys.argv[1]
    eph = De405(DE405)
    instants = []
    for k, _ in enumerate(SITES):
        for j in range(25):
            # Spread over 1961-2059, over the hours of the day and the lunar month.
            day = 2437300.5 + (36158.0 * (25 * k + j)) / (25 * len(SITES)) + 0.1234 * ((7 * j) % 8)
            y, m, d, f = erfa.jd2cal(day, 0.0)
            minutes = round(f * 1440)
            instants.append(f"{y:04d}-{m:02d}-{d:02d}T{minutes // 60:02d}:{minutes % 60:02d}Z")
    out = subprocess.run([almanac, "--json", "delta-t"] + instants, check=True, capture_output=True, text=True)
    delta_t = [json.loads(line)["delta_t_s"] for line in out.stdout.splitlines()]
    print("# Tide-generating accelerations from JPL DE405, IAU 2006/2000A Earth rotation, WGS84 sites;")
    print("# made by tools/make_tide_reference.py. One instant and site a line:")
    print("# jd_ut delta_t_s lat_deg lon_deg height_m sun_east sun_north sun_up moon_east moon_north moon_up (nm/s^2)")
    for i, text in enumerate(instants):
        lat_deg, lon_deg, h = SITES[i // 25]
        y, m, d = int(text[0:4]), int(text[5:7]), int(text[8:10])
        hh, mm = int(text[11:13]), int(text[14:16])
        jd0, jd1 = erfa.cal2jd(y, m, d)
        jd_ut = jd0 + jd1 + (hh * 60 + mm) / 1440.0
        dt = delta_t[i]
        tt = jd_ut + dt / 86400.0
        mjd = tt - 2400000.5
        moon = eph.body(9, mjd) * 1e3
        earth = eph.body(2, mjd) * 1e3 - moon / (1 + eph.emrat)
        sun = eph.body(10, mjd) * 1e3 - earth
        rc2t = erfa.c2t06a(tt, 0.0, jd_ut, 0.0, 0.0, 0.0)
        lat, lon = math.radians(lat_deg), math.radians(lon_deg)
        site = erfa.gd2gc(1, lon, lat, h)
        values = tide(GM_SUN, rc2t @ sun, site, lat, lon) + tide(GM_MOON, rc2t @ moon, site, lat, lon)
        print(f"{jd_ut:.8f} {dt:.2f} {lat_deg} {lon_deg} {h}", " ".join(f"{v / NM_S2:.6f}" for v in values))


if __name__ == "__main__":
    main()
