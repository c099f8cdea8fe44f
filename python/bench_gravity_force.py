"""Times syzygy.gravity_force on 100,000 records and the same job in astropy
(vectorised: the Sun's and the Moon's apparent topocentric altitude, azimuth
and distance at the site, their pulls summed), in one run, and prints both
times and their ratio. Also prints the largest difference of the two forces:
the program takes the Sun's and the Moon's geocentric distances, astropy's
are topocentric, which moves |F| by up to some 2e-4 (the Moon's distance
changes by up to an Earth radius).

Run with the system Python, the package on the path:
    PYTHONPATH=build/rel/python /usr/bin/python3 python/bench_gravity_force.py [N]
"""

import pathlib
import sys
import time
import warnings

import numpy as np

# This folder holds the package's sources without the compiled module: import
# the built or installed package instead.
_HERE = pathlib.Path(__file__).resolve().parent
sys.path = [p for p in sys.path if pathlib.Path(p or ".").resolve() != _HERE]
import syzygy  # noqa: E402

N = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000

# New York: 40 deg 42' 51" N, 74 deg 00' 21" W (packed dd.mmss, west positive), zone -5 h.
LAT, LON, ZONE = 40.4251, 74.0021, -5.0
SUN_CONSTANT = 8.004e44       # G M_sun M_earth, N m^2 (as the gravity program)
MOON_CONSTANT = 2.953476e37   # G M_moon M_earth, N m^2


def records(n):
    """n records at 16:00 local time, one a day from 1990 January 1."""
    days = np.arange(n) % 36000
    jd0 = syzygy.julian_day(1990, 1, 1.0)
    cal = syzygy.calendar(jd0 + days)
    date = cal["year"] * 10000 + cal["month"] * 100 + np.floor(cal["day"]).astype(np.int64)
    return date, np.full(n, 16.0)


def with_syzygy(date, hour):
    start = time.perf_counter()
    force = syzygy.gravity_force(date, hour, 0.0, LAT, LON, ZONE)
    return time.perf_counter() - start, force


def with_astropy(date, hour):
    import astropy.units as u
    from astropy.coordinates import AltAz, EarthLocation, get_body
    from astropy.time import Time
    from astropy.utils import iers

    iers.conf.auto_download = False
    iers.conf.iers_degraded_accuracy = "ignore"
    warnings.simplefilter("ignore")
    jd = syzygy.record_jd(date, hour, ZONE)  # the same instants (UT)
    start = time.perf_counter()
    site = EarthLocation.from_geodetic(lon=-(74 + 0 / 60 + 21 / 3600) * u.deg,
                                       lat=(40 + 42 / 60 + 51 / 3600) * u.deg, height=8 * u.m)
    t = Time(jd, format="jd", scale="ut1")
    frame = AltAz(obstime=t, location=site)
    x = np.zeros(jd.size)
    y = np.zeros(jd.size)
    z = np.zeros(jd.size)
    for body, constant in (("sun", SUN_CONSTANT), ("moon", MOON_CONSTANT)):
        aa = get_body(body, t, site).transform_to(frame)
        dist = aa.distance.to_value(u.m)
        f = constant / dist**2
        alt = aa.alt.to_value(u.rad)
        az_south_west = aa.az.to_value(u.rad) - np.pi  # from the south, westward
        x += f * np.cos(alt) * np.cos(az_south_west)
        y += f * np.cos(alt) * np.sin(az_south_west)
        z += f * np.sin(alt)
    magnitude = np.sqrt(x * x + y * y + z * z)
    return time.perf_counter() - start, magnitude


def main():
    date, hour = records(N)
    t_syzygy, force = with_syzygy(date, hour)
    t_astropy, magnitude = with_astropy(date, hour)
    rel = np.nanmax(np.abs(force["magnitude"] - magnitude) / magnitude)
    print(f"records: {N}")
    print(f"syzygy.gravity_force: {t_syzygy:.3f} s")
    print(f"astropy (vectorised): {t_astropy:.3f} s")
    print(f"astropy / syzygy:     {t_astropy / t_syzygy:.2f}")
    print(f"largest relative difference of |F|: {rel:.2e}")


if __name__ == "__main__":
    main()
