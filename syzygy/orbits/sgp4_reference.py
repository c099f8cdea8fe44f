#!/usr/bin/env python3
"""Reference states for the propagator's tests, from Debian's python3-sgp4.

    sgp4_reference.py OUTDIR     writes OUTDIR/sgp4_sets.tle (1,000 generated
                                 element sets of varied orbits) and
                                 OUTDIR/sgp4_states.txt, one line per state:
                                 set index, minutes, error code, x y z (km),
                                 vx vy vz (km/s), TEME
    sgp4_reference.py --errors   prints, for each case of the published
                                 verification set, the first instant where
                                 the model reports an error, and the code

Exits 77 when the sgp4 package cannot be imported.
"""
import math
import os
import random
import sys

try:
    from sgp4.api import Satrec
except ImportError:
    sys.exit(77)


def checksum(line):
    return sum(int(c) if c.isdigit() else (1 if c == '-' else 0) for c in line[:68]) % 10


def exp_field(x):
    """ 12345-3 form: sign, five mantissa digits, exponent sign and digit."""
    if x == 0:
        return ' 00000+0'
    sign = '-' if x < 0 else ' '
    x = abs(x)
    e = math.floor(math.log10(x)) + 1
    m = round(x / 10 ** e * 1e5)
    if m >= 100000:
        m //= 10
        e += 1
    return '%s%05d%s%d' % (sign, m, '-' if e < 0 else '+', abs(e))


def tle(num, year, day, ndot, nddot, bstar, incl, raan, ecc, argp, ma, n, rev):
    l1 = '1 %05dU 20001A   %02d%012.8f %s %s %s 0  999' % (
        num, year % 100, day, ('%.8f' % ndot).replace('0.', '.', 1).rjust(10),
        exp_field(nddot), exp_field(bstar))
    l2 = '2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d' % (
        num, incl, raan, round(ecc * 1e7), argp, ma, n, rev)
    return l1 + str(checksum(l1)), l2 + str(checksum(l2))


def orbit(kind, rnd):
    """Mean motion (rev/day), eccentricity, inclination (deg), bstar."""
    u = rnd.uniform
    if kind == 'leo':
        return u(13.0, 16.2), u(0.0, 0.02), u(0.0, 100.0), u(-1e-4, 1e-3)
    if kind == 'meo':
        return u(1.8, 6.5), u(0.0, 0.1), u(0.0, 90.0), u(0.0, 1e-4)
    if kind == 'geo':
        return u(0.99, 1.01), u(0.0, 0.001), u(0.0, 15.0), u(0.0, 1e-4)
    if kind == 'molniya':
        return u(1.99, 2.03), u(0.6, 0.75), u(62.5, 64.5), u(0.0, 1e-3)
    if kind == 'eccentric':  # perigee kept above about 250 km
        n = u(1.0, 10.0)
        a = (398600.8 / (n * 2 * math.pi / 86400) ** 2) ** (1 / 3)
        return n, u(0.3, min(0.95, 1 - 6630 / a)), u(0.0, 180.0), u(0.0, 1e-4)
    if kind == 'retrograde':
        return u(1.0, 16.0), u(0.0, 0.2), u(90.5, 180.0), u(0.0, 5e-4)
    if kind == 'critical':  # near 63.43 or 116.57 degrees
        i = rnd.choice([63.4349, 116.5651]) + u(-0.05, 0.05)
        return u(2.0, 15.5), u(0.0, 0.3), i, u(0.0, 1e-4)
    raise ValueError(kind)


def main_sets(outdir):
    rnd = random.Random(35)
    kinds = ['leo', 'meo', 'geo', 'molniya', 'eccentric', 'retrograde', 'critical']
    with open(os.path.join(outdir, 'sgp4_sets.tle'), 'w') as tf, \
            open(os.path.join(outdir, 'sgp4_states.txt'), 'w') as sf:
        for k in range(1000):
            kind = kinds[k % len(kinds)]
            n, e, i, bstar = orbit(kind, rnd)
            if kind == 'eccentric' and e < 0.3:
                e = 0.3
            year = rnd.randint(1990, 2035)
            day = rnd.uniform(1.0, 365.0)
            l1, l2 = tle(k + 1, year, day, rnd.uniform(-1e-5, 1e-4), 0.0, bstar,
                         i, rnd.uniform(0, 360), e, rnd.uniform(0, 360),
                         rnd.uniform(0, 360), n, rnd.randint(0, 99999))
            tf.write('%s %d\n%s\n%s\n' % (kind.upper(), k, l1, l2))
            sat = Satrec.twoline2rv(l1, l2)
            times = [0.0, -4320.0, 4320.0] + sorted(rnd.uniform(-4320, 4320) for _ in range(22))
            for t in times:
                err, r, v = sat.sgp4_tsince(t)
                sf.write('%d %.9f %d %.9f %.9f %.9f %.12f %.12f %.12f\n' % ((k, t, err) + tuple(r) + tuple(v)))


def main_errors():
    d = os.path.dirname(__import__('sgp4').__file__)
    lines = [l for l in open(os.path.join(d, 'SGP4-VER.TLE')) if not l.startswith('#')]
    for l1, l2 in zip(lines[0::2], lines[1::2]):
        sat = Satrec.twoline2rv(l1, l2[:69])
        start, stop, step = map(float, l2[69:].split())
        times = [0.0]
        t = start - step if abs(start) > 1e-8 else start
        while t < stop:
            t = min(t + step, stop)
            times.append(t)
        for t in times:
            err = sat.sgp4_tsince(t)[0]
            if err:
                print('%d %.7f %d' % (sat.satnum, t, err))
                break


if __name__ == '__main__':
    if sys.argv[1:] == ['--errors']:
        main_errors()
    elif len(sys.argv) == 2:
        main_sets(sys.argv[1])
    else:
        sys.exit(__doc__)
