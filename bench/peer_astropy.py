#!/usr/bin/python3
"""The gravity program's job done with astropy, vectorised over all records.

Reads a gravity data file (site header, titles line, records), and for every
record computes the Sun's and the Moon's apparent topocentric altitude,
azimuth and distance at the site (astropy's AltAz frame, no refraction), then
the summed pull of both bodies in the local horizontal frame: z toward the
zenith, x toward the south, y toward the west, newtons. The Moon is taken at
the record's instant plus its extra hours, as gravity does. Universal Time is
the local time minus the zone (hours east of Greenwich); astropy reads it as
UTC, and dates beyond its bundled Earth-orientation table use UT1 = UTC.

Prints the number of records, the elapsed and the CPU seconds from opening
the file to the last force (the interpreter's start and imports excluded) and
the rate. With
--output, also writes one line per record: date, magnitude, azimuth (from the
south, westward), altitude, Fz, Fx, Fy.

Run with Debian's interpreter (/usr/bin/python3), which has python3-astropy.
"""

import argparse
import re
import sys
import time
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, get_body
from astropy.time import Time
from astropy.utils import iers

SUN_FORCE_CONSTANT = 8.004e44      # G M_sun M_earth, N m^2
MOON_FORCE_CONSTANT = 2.953476e37  # G M_moon M_earth, N m^2
PROMPT_SCALE = 1.000000000000001   # as gravity applies to packed values


def packed_to_degrees(value):
    """dd.mmss (degrees or hours, sign in front) to decimal units."""
    v = np.abs(np.asarray(value, dtype=float) * PROMPT_SCALE)
    whole = np.floor(v)
    minutes = np.floor((v - whole) * 100)
    seconds = ((v - whole) * 100 - minutes) * 100
    return np.sign(value) * (whole + minutes / 60 + seconds / 3600)


def read_data(path):
    """The site (latitude, west-positive longitude in degrees, zone in hours)
    and the records' dates, hours and extra hours."""
    with open(path, "r", newline=None) as f:
        header = f.readline()
        f.readline()  # titles
        body = f.read()
    m = re.match(r"\s*\S+\s+(\S+)\s+\S+\s+(\S+)\s+\S+\s+(\S+)", header)
    if not m:
        raise SystemExit(f"{path}:1: no site header")
    lat, lon = packed_to_degrees(float(m.group(1))), packed_to_degrees(float(m.group(2)))
    zone = float(m.group(3))
    dates, hours, extras = [], [], []
    for n, line in enumerate(body.splitlines(), start=3):
        fields = line.split()
        if not fields:
            continue
        try:
            dates.append(int(fields[0]))
            hours.append(float(fields[1]))
            extras.append(float(fields[2]))
        except (ValueError, IndexError):
            print(f"{path}:{n}: not a record: {line}", file=sys.stderr)
    return lat, lon, zone, np.array(dates), np.array(hours), np.array(extras)


def instants(dates, hours, zone):
    """Universal Time of each record as astropy Times (read as UTC)."""
    years = np.where(dates // 10000 > 99, dates // 10000, 1900 + dates // 10000)
    months, days = dates // 100 % 100, dates % 100
    iso = [f"{y:04d}-{mo:02d}-{d:02d}" for y, mo, d in zip(years, months, days)]
    midnight = Time(iso, format="iso", scale="utc")
    return midnight + (packed_to_degrees(hours) - zone) * u.hour


def horizontal_pull(body, t, site, force_constant):
    """Pull of body at the site (newtons): x south, y west, z zenith."""
    frame = AltAz(obstime=t, location=site)
    place = get_body(body, t, site).transform_to(frame)
    alt, az = place.alt.rad, place.az.rad  # azimuth from the north, eastward
    r = place.distance.to_value(u.m)
    f = force_constant / (r * r)
    return -np.cos(az) * np.cos(alt) * f, -np.sin(az) * np.cos(alt) * f, np.sin(alt) * f


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("data_file")
    p.add_argument("--output", help="write one line of results per record")
    a = p.parse_args(argv)

    iers.conf.auto_download = False
    iers.conf.iers_degraded_accuracy = "ignore"
    warnings.simplefilter("ignore")

    start, start_cpu = time.perf_counter(), time.process_time()
    lat, lon, zone, dates, hours, extras = read_data(a.data_file)
    site = EarthLocation.from_geodetic(lon=-lon * u.deg, lat=lat * u.deg, height=0 * u.m)
    t = instants(dates, hours, zone)
    sx, sy, sz = horizontal_pull("sun", t, site, SUN_FORCE_CONSTANT)
    mx, my, mz = horizontal_pull("moon", t + extras * u.hour, site, MOON_FORCE_CONSTANT)
    x, y, z = sx + mx, sy + my, sz + mz
    magnitude = np.sqrt(x * x + y * y + z * z)
    altitude, azimuth = np.arcsin(z / magnitude), np.arctan2(y, x)
    elapsed, cpu = time.perf_counter() - start, time.process_time() - start_cpu

    if a.output:
        with open(a.output, "w") as f:
            for row in zip(dates, magnitude, azimuth, altitude, z, x, y):
                f.write("%d\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n" % row)
    n = len(dates)
    print(f"peer: {n} records in {elapsed:.3f} s wall, {cpu:.3f} s CPU: {n / elapsed:.1f} records/s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
