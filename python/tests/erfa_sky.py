"""The Sun's and the Moon's places from ERFA for the tests' own searches:
geocentric apparent places of date (Epv00 with aberration, Moon98, IAU
2006/2000A precession-nutation and sidereal time), the library's Delta-T
for TT, UT1 taken as UT, and a root finder on a sampled function."""

import math

import erfa
import numpy as np

import syzygy

DEG = math.pi / 180
C_AU_PER_DAY = 173.1446326846693
EARTH_RADIUS_KM = 6378.14
AU_KM = 149597870.7


def apparent_place(body, jd_ut):
    """Geocentric apparent position vector (km, true equator and equinox of
    date), apparent sidereal time (radians) and the standard altitude of
    rising and setting (radians) of "sun" or "moon" at jd_ut (array)."""
    jd_ut = np.asarray(jd_ut, dtype=float)
    tt = jd_ut + syzygy.delta_t(jd_ut) / 86400
    mjd_tt, mjd_ut = tt - 2400000.5, jd_ut - 2400000.5
    if body == "sun":
        pvh, pvb = erfa.epv00(2400000.5, mjd_tt)
        p = -pvh["p"]
        dist = np.linalg.norm(p, axis=-1)
        v = pvb["v"] / C_AU_PER_DAY
        bm1 = np.sqrt(1 - np.sum(v * v, axis=-1))
        p = erfa.ab(p / dist[..., None], v, dist, bm1) * (dist * AU_KM)[..., None]
        h0 = np.full(jd_ut.shape, -0.8333 * DEG)
    else:
        p = erfa.moon98(2400000.5, mjd_tt)["p"] * AU_KM
        h0 = 0.7275 * np.arcsin(EARTH_RADIUS_KM / np.linalg.norm(p, axis=-1)) - 0.5667 * DEG
    p = np.einsum("...ij,...j->...i", erfa.pnm06a(2400000.5, mjd_tt), p)
    return p, erfa.gst06a(2400000.5, mjd_ut, 2400000.5, mjd_tt), h0


def ra_dec(p):
    return erfa.c2s(p)


def altitude(p, gast, latitude, longitude):
    """Altitude (radians) of the direction p seen from geodetic latitude and
    east longitude (radians) with the local sidereal time gast + longitude."""
    ra, dec = erfa.c2s(p)
    ha = gast + longitude - ra
    return np.arcsin(np.sin(latitude) * np.sin(dec) + np.cos(latitude) * np.cos(dec) * np.cos(ha))


def site_vector(latitude, longitude, height, gast):
    """The site's geocentric position (km) in the true equator and equinox of
    date (WGS84; polar motion neglected)."""
    xyz = erfa.gd2gc(1, longitude, latitude, height) / 1000
    c, s = np.cos(gast), np.sin(gast)
    return np.stack([c * xyz[0] - s * xyz[1], s * xyz[0] + c * xyz[1], np.full(np.shape(gast), xyz[2])], axis=-1)


def crossings(f, start, end, step=10 / 1440):
    """(instant, rising) of every zero of f in [start, end): f sampled every
    step (days), each sign change refined by bisection to under a
    millisecond; rising when f goes from negative to positive."""
    t = np.arange(start - step, end + step, step)
    v = f(t)
    i = np.nonzero((np.sign(v[:-1]) != np.sign(v[1:])) & (np.abs(v[1:] - v[:-1]) < 1))[0]
    a, b, fa = t[i], t[i + 1], v[i]
    while np.any(b - a > 1e-8):
        m = (a + b) / 2
        fm = f(m)
        left = np.sign(fm) == np.sign(fa)
        a, fa, b = np.where(left, m, a), np.where(left, fm, fa), np.where(left, b, m)
    out = [(tm, up) for tm, up in zip((a + b) / 2, v[i] < 0) if start <= tm < end]
    return sorted(out)
