#!/usr/bin/python3
"""Reference local circumstances of three solar eclipses at ten sites, from JPL DE405.

Places: the Sun and the Moon from DE405 (barycentric, light time iterated),
annual aberration by the Earth's barycentric velocity (erfa.ab, no light
deflection), the IAU 2006/2000A bias-precession-nutation matrix and apparent
sidereal time (erfa.gst06a, UT1 = UT), no polar motion. The site on WGS84
(erfa.gd2gc) is subtracted from the geocentric vectors of date. Radii: the Sun
asin(sin 959.63" / r), the Moon asin(0.2725076 * 6378.14 km / d), r and d the
distances from the site. Contacts are the crossings of the separation of the
centres with the sum and the difference of the radii, found by sampling every
minute and refining with scipy's brentq; the maximum is the least separation
(scipy's bounded minimize_scalar). TT = UT + DELTA_T (the same fixed value the
test gives the library), TDB taken equal to TT.

Run: /usr/bin/python3 local_eclipse_reference.py > local_eclipse_reference.inc
(needs python3-casacore, casacore-data-jpl-de405, python3-erfa, python3-scipy).
"""

import math

import erfa
import numpy as np
from casacore.tables import table
from scipy.optimize import brentq, minimize_scalar

T = table("/usr/share/casacore/data/ephemerides/DE405", readonly=True, ack=False)
MJD = T.getcol("MJD")
X = T.getcol("x")
PTR = np.asarray(T.getcolkeywords("x")["Description"]).reshape(3, 13)
KW = T.getkeywords()
AU_KM, EMRAT, C_KMS = KW["AU"], KW["EMRAT"], KW["CLIGHT"]
EMB, MOON, SUN = 2, 9, 10
SUN_RADIUS = math.sin(959.63 / 206264.80624709636)  # AU
MOON_RADIUS_KM = 0.2725076 * 6378.14

# Name, latitude, east longitude (degrees), height (m): the order of the test's table.
SITES = [
    ("Dallas", 32.7767, -96.7970, 140),
    ("Mazatlan", 23.2494, -106.4111, 10),
    ("Cleveland", 41.4993, -81.6944, 200),
    ("Montreal", 45.5017, -73.5673, 50),
    ("Albuquerque", 35.0844, -106.6504, 1500),
    ("Eugene", 44.0521, -123.0868, 130),
    ("Casper", 42.8501, -106.3252, 1560),
    ("Nashville", 36.1627, -86.7816, 170),
    ("Lima", -12.0464, -77.0428, 150),
    ("Tokyo", 35.6762, 139.6503, 40),
]
# Greatest eclipse (JD, UT, near enough) and the Delta-T (s) used: 2017-08-21,
# 2023-10-14, 2024-04-08.
ECLIPSES = [(2457987.268, 68.8), (2460232.250, 69.2), (2460409.262, 69.2)]


def cheb(body, mjd):
    """Position (km) and velocity (km/day) of a body from its Chebyshev series at TDB mjd."""
    row = int(np.searchsorted(MJD, mjd, side="right")) - 1
    off, ncoef, nsub = PTR[0, body] - 3, PTR[1, body], PTR[2, body]
    span = 32.0 / nsub
    k = min(int((mjd - MJD[row]) // span), nsub - 1)
    c = X[row, off + 3 * ncoef * k: off + 3 * ncoef * (k + 1)].reshape(3, ncoef)
    tau = 2 * (mjd - MJD[row] - k * span) / span - 1
    t = np.zeros(ncoef)
    d = np.zeros(ncoef)
    t[0], t[1] = 1, tau
    d[1] = 1
    for n in range(2, ncoef):
        t[n] = 2 * tau * t[n - 1] - t[n - 2]
        d[n] = 2 * t[n - 1] + 2 * tau * d[n - 1] - d[n - 2]
    return c @ t, c @ d * 2 / span


def earth(mjd):
    p, v = cheb(EMB, mjd)
    pm, vm = cheb(MOON, mjd)
    return p - pm / (1 + EMRAT), v - vm / (1 + EMRAT)


def moon_bary(mjd):
    p, _ = cheb(EMB, mjd)
    pm, _ = cheb(MOON, mjd)
    return p + pm * EMRAT / (1 + EMRAT)


def topocentric(jd_ut, dt, site):
    """Topocentric vectors (AU, true equator and equinox of date) of the Sun and the Moon."""
    jd_tt = jd_ut + dt / 86400
    mjd = jd_tt - 2400000.5
    pe, ve = earth(mjd)
    v = ve / (C_KMS * 86400)
    rnpb = erfa.pnm06a(2400000.5, mjd)
    gast = erfa.gst06a(2400000.5, jd_ut - 2400000.5, 2400000.5, mjd)
    itrs = erfa.gd2gc(1, math.radians(site[2]), math.radians(site[1]), site[3])
    obs = erfa.rz(-gast, np.eye(3)) @ itrs / 1000 / AU_KM
    out = []
    for position in (lambda m: cheb(SUN, m)[0], moon_bary):
        tau = 0
        for _ in range(3):
            g = position(mjd - tau) - pe
            tau = np.linalg.norm(g) / C_KMS / 86400
        dist = np.linalg.norm(g)
        u = erfa.ab(g / dist, v, np.linalg.norm(pe - cheb(SUN, mjd)[0]) / AU_KM, math.sqrt(1 - v @ v))
        out.append(rnpb @ u * dist / AU_KM - obs)
    return out


def discs(jd_ut, dt, site):
    s, m = topocentric(jd_ut, dt, site)
    rs, rm = np.linalg.norm(s), np.linalg.norm(m)
    sep = math.atan2(np.linalg.norm(np.cross(s, m)), s @ m)
    return sep, math.asin(SUN_RADIUS / rs), math.asin(MOON_RADIUS_KM / AU_KM / rm)


def circumstances(jd0, dt, site):
    outer = lambda t: (lambda d: d[0] - d[1] - d[2])(discs(t, dt, site))
    inner = lambda t: (lambda d: d[0] - abs(d[2] - d[1]))(discs(t, dt, site))
    grid = jd0 + np.arange(-360, 361) / 1440
    seps = [discs(t, dt, site)[0] for t in grid]
    i = int(np.argmin(seps))
    # On minutes from jd0: the bounded search's relative tolerance would be
    # too coarse on Julian Days.
    t_max = jd0 + minimize_scalar(lambda m: discs(jd0 + m / 1440, dt, site)[0], bounds=(i - 361, i - 359),
                                  method="bounded", options={"xatol": 1e-5}).x / 1440
    d = discs(t_max, dt, site)
    if d[0] >= d[1] + d[2]:
        return None

    def roots(f):
        values = [f(t) for t in grid]
        return [brentq(f, grid[j], grid[j + 1], xtol=1e-9) for j in range(len(grid) - 1)
                if (values[j] <= 0) != (values[j + 1] <= 0)]

    c1, c4 = roots(outer)
    c23 = roots(inner)
    c2, c3 = c23 if c23 else (math.nan, math.nan)
    magnitude = (d[1] + d[2] - d[0]) / (2 * d[1])
    return c1, c2, t_max, c3, c4, magnitude


def text(x):
    return "nan" if math.isnan(x) else f"{x:.8f}"


def main():
    print("// Generated by local_eclipse_reference.py from JPL DE405; do not edit.")
    print("// eclipse, site, c1, c2, maximum, c3, c4 (JD, UT), magnitude; kind none: all nan.")
    for e, (jd0, dt) in enumerate(ECLIPSES):
        for s, site in enumerate(SITES):
            c = circumstances(jd0, dt, site)
            values = c if c else (math.nan,) * 6
            print("{%d, %d, %s}, // %s" % (e, s, ", ".join(text(x) for x in values), site[0]))


if __name__ == "__main__":
    main()
