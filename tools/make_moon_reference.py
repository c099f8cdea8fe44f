#!/usr/bin/python3
"""Reference values of the Moon as almanac's moon command gives them, from the
JPL DE405 ephemeris, for app/almanac/moon_test.cmake.

At each instant: the elongation of the Moon from the Sun (the Moon's geometric
geocentric place, the Sun's with light time and annual aberration, eraAb), the
illuminated fraction (1 + cos i) / 2 with i the Sun-Moon-Earth angle of the
geometric places, and the distance between the centres. At a site: the
Moon's topocentric altitude (no refraction) and azimuth, through the IAU
2006/2000A celestial-to-terrestrial rotation (eraC2t06a, no polar motion) and
the WGS84 site (eraGd2gc); and its next rising and setting, where the
altitude of the geocentric apparent place, measured from the site's
ellipsoid normal, crosses 0.7275 times its horizontal parallax (6378.14 km)
less 0.5667 degrees, found by bisection to 0.01 s. Delta-T comes from the
almanac program; DE405's TDB is taken as TT.

usage: /usr/bin/python3 tools/make_moon_reference.py ALMANAC
"""

import json
import math
import pathlib
import subprocess
import sys

import erfa
import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_tide_reference import DE405, De405  # noqa: E402

C_KM_S = 299792.458
AU_KM = 149597870.7

INSTANTS = ["2024-01-11T12:00", "2024-01-14T00:00", "2024-01-18T15:40", "2024-01-18T16:00",
            "2024-01-21T00:00", "2024-01-25T18:00", "2024-01-29T00:00", "2024-02-02T23:00",
            "2024-02-06T00:00"]
SITES = [("2024-01-18T15:40", -34.6037, -58.3816, 25.0), ("2024-01-18T16:00", 59.91, 10.75, 0.0)]


def jd_of(text):
    y, m, d = int(text[0:4]), int(text[5:7]), int(text[8:10])
    hh, mm = int(text[11:13]), int(text[14:16])
    jd0, jd1 = erfa.cal2jd(y, m, d)
    return jd0 + jd1 + (hh * 60 + mm) / 1440.0


class Sky:
    def __init__(self, eph, delta_t):
        self.eph, self.delta_t = eph, delta_t

    def geocentric(self, jd_ut):
        """The Moon (km) and the Earth's barycentric position and velocity (km, km/s), ICRF."""
        tt = jd_ut + self.delta_t / 86400.0
        def earth_and_moon(t):
            mjd = t - 2400000.5
            moon = self.eph.body(9, mjd)
            return self.eph.body(2, mjd) - moon / (1 + self.eph.emrat), moon
        earth, moon = earth_and_moon(tt)
        h = 1.0 / 1440
        velocity = (earth_and_moon(tt + h)[0] - earth_and_moon(tt - h)[0]) / (2 * h * 86400)
        sun = self.eph.body(10, tt - 2400000.5 - np.linalg.norm(self.eph.body(10, tt - 2400000.5) - earth)
                            / C_KM_S / 86400) - earth
        return tt, moon, earth, velocity, sun

    def moon_report(self, jd_ut):
        tt, moon, earth, velocity, sun = self.geocentric(jd_ut)
        v = velocity / C_KM_S
        sun_apparent = erfa.ab(sun / np.linalg.norm(sun), v, np.linalg.norm(sun) / AU_KM,
                               math.sqrt(1 - v @ v))
        elongation = math.degrees(math.acos(np.clip(sun_apparent @ moon / np.linalg.norm(moon), -1, 1)))
        to_sun, to_earth = sun - moon, -moon
        i = math.acos(to_sun @ to_earth / np.linalg.norm(to_sun) / np.linalg.norm(to_earth))
        return elongation, (1 + math.cos(i)) / 2, np.linalg.norm(moon)

    def horizon(self, jd_ut, lat_deg, lon_deg, height_m, topocentric):
        """Altitude and azimuth (degrees) of the Moon, and its horizontal parallax (radians)."""
        tt, moon, *_ = self.geocentric(jd_ut)
        terrestrial = erfa.c2t06a(tt, 0.0, jd_ut, 0.0, 0.0, 0.0) @ moon
        lat, lon = math.radians(lat_deg), math.radians(lon_deg)
        if topocentric:
            terrestrial = terrestrial - erfa.gd2gc(1, lon, lat, height_m) / 1000
        sp, cp, sl, cl = math.sin(lat), math.cos(lat), math.sin(lon), math.cos(lon)
        east = -sl * terrestrial[0] + cl * terrestrial[1]
        north = -sp * cl * terrestrial[0] - sp * sl * terrestrial[1] + cp * terrestrial[2]
        up = cp * cl * terrestrial[0] + cp * sl * terrestrial[1] + sp * terrestrial[2]
        alt = math.degrees(math.atan2(up, math.hypot(east, north)))
        az = math.degrees(math.atan2(east, north)) % 360
        return alt, az, math.asin(6378.14 / np.linalg.norm(moon))

    def next_crossing(self, jd_ut, site, rising):
        def above(t):
            alt, _, parallax = self.horizon(t, *site, topocentric=False)
            return alt - (0.7275 * math.degrees(parallax) - 0.5667)
        step = 10.0 / 1440
        t = jd_ut
        while not ((above(t) < 0 <= above(t + step)) if rising else (above(t) >= 0 > above(t + step))):
            t += step
        a, b = t, t + step
        while (b - a) * 86400 > 0.01:
            m = (a + b) / 2
            if (above(m) < 0) == (above(a) < 0):
                a = m
            else:
                b = m
        return (a + b) / 2


def iso(jd):
    y, m, d, f = erfa.jd2cal(jd, 0.0)
    s = f * 86400
    return f"{y:04d}-{m:02d}-{d:02d}T{int(s // 3600):02d}:{int(s % 3600 // 60):02d}:{s % 60:04.1f}Z"


def main():
    almanac = sys.argv[1]
    eph = De405(DE405)
    out = subprocess.run([almanac, "--json", "delta-t"] + INSTANTS, check=True, capture_output=True, text=True)
    delta_t = {t: json.loads(line)["delta_t_s"] for t, line in zip(INSTANTS, out.stdout.splitlines())}
    print("# instant elongation_deg illuminated distance_km")
    for text in INSTANTS:
        elongation, k, distance = Sky(eph, delta_t[text]).moon_report(jd_of(text))
        print(f"{text} {elongation:.4f} {k:.4f} {distance:.1f}")
    print("# instant lat lon height alt_deg az_deg next_rise next_set")
    for text, lat, lon, h in SITES:
        sky = Sky(eph, delta_t[text])
        alt, az, _ = sky.horizon(jd_of(text), lat, lon, h, topocentric=True)
        rise = sky.next_crossing(jd_of(text), (lat, lon, h), True)
        set_ = sky.next_crossing(jd_of(text), (lat, lon, h), False)
        print(f"{text} {lat} {lon} {h} {alt:.4f} {az:.4f} {iso(rise)} {iso(set_)}")


if __name__ == "__main__":
    main()
