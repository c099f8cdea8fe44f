#!/usr/bin/python3
"""Reference instants of lunar phases, equinoxes and solstices, and greatest
eclipses on a DE405 kernel, for the library's kernel searches, from jplephem
(positions) and ERFA (light time, deflection, aberration, the IAU 2006/2000A
frame of date).

usage: kernel_events_reference.py KERNEL.bsp

Prints one line per event: kind, index, Julian day (UT), with TT = UT + 69.2 s
and TDB from eraDtdb. Phases and seasons: the instant the Moon's apparent
ecliptic longitude less the Sun's (or the Sun's alone) is a multiple of 90
degrees. Greatest eclipse, solar: the instant the shadow axis (the line from
the Sun through the Moon, each where its light left it) passes closest to the
Earth's centre; lunar: the instant the Moon's centre passes closest to the
shadow axis (the line from the Sun, where its light left it, through the
Earth's centre).
"""
import sys

import erfa
import numpy as np
from jplephem.spk import SPK

DT = 69.2
C_KM_S = 299792.458
AU_KM = erfa.DAU / 1000


def tdb_parts(jd_ut):
    tt = jd_ut + DT / 86400
    return tt + erfa.dtdb(tt, 0.0, jd_ut % 1.0, 0.0, 0.0, 0.0) / 86400


class Kernel:
    def __init__(self, path):
        self.k = SPK.open(path)

    def bary(self, body, tdb):
        if body == 399:
            return self.k[0, 3].compute(tdb) + self.k[3, 399].compute(tdb)
        if body == 301:
            return self.k[0, 3].compute(tdb) + self.k[3, 301].compute(tdb)
        return self.k[0, body].compute(tdb)

    def bary_pv(self, body, tdb):
        p, v = self.k[0, 3].compute_and_differentiate(tdb)
        p2, v2 = self.k[3, 399].compute_and_differentiate(tdb)
        return p + p2, (v + v2) / 86400.0

    def retarded(self, body, tdb, earth):
        tau = 0.0
        for _ in range(5):
            p = self.bary(body, tdb - tau / 86400) - earth
            tau = np.linalg.norm(p) / C_KM_S
        return p, self.bary(body, tdb - tau / 86400)

    def apparent_longitude(self, body, jd_ut):
        tdb = tdb_parts(jd_ut)
        tt = jd_ut + DT / 86400
        e, ev = self.bary_pv(399, tdb)
        s = self.bary(10, tdb)
        p, b = self.retarded(body, tdb, e)
        em = np.linalg.norm(e - s) / AU_KM
        eh = (e - s) / np.linalg.norm(e - s)
        u = p / np.linalg.norm(p)
        if body != 10:
            q = (e - s) + p
            q = q / np.linalg.norm(q)
            u = erfa.ld(1.0, u, q, eh, em, 1e-6 / max(em * em, 1.0))
        v = ev / C_KM_S
        u = erfa.ab(u, v, em, np.sqrt(1 - v @ v))
        rnpb = erfa.pnm06a(tt, 0.0)
        dpsi, deps = erfa.nut06a(tt, 0.0)
        eps = erfa.obl06(tt, 0.0) + deps
        w = erfa.rx(eps, np.identity(3)) @ (rnpb @ u)
        return np.arctan2(w[1], w[0])

    def axis_distance(self, jd_ut, solar):
        tdb = tdb_parts(jd_ut)
        e = self.bary(399, tdb)
        if solar:
            m, mb = self.retarded(301, tdb, e)
            _, sb = self.retarded(10, tdb - np.linalg.norm(m) / C_KM_S / 86400, mb)
            d = mb - sb
            d = d / np.linalg.norm(d)
            r = e - mb
        else:
            _, sb = self.retarded(10, tdb, e)
            m = self.bary(301, tdb)
            d = e - sb
            d = d / np.linalg.norm(d)
            r = m - e
        return np.linalg.norm(r - (r @ d) * d)


def wrap(a):
    return (a + np.pi) % (2 * np.pi) - np.pi


def root(f, a, b):
    fa, fb = f(a), f(b)
    for _ in range(100):
        c = (a * fb - b * fa) / (fb - fa)
        fc = f(c)
        if abs(b - a) < 1e-9 or fc == 0:
            return c
        if (fc < 0) == (fa < 0):
            a, fa = c, fc
        else:
            b, fb = c, fc
    return c


def minimum(f, a, b):
    r = (np.sqrt(5) - 1) / 2
    c, d = b - r * (b - a), a + r * (b - a)
    fc, fd = f(c), f(d)
    while b - a > 1e-8:
        if fc < fd:
            b, d, fd = d, c, fc
            c = b - r * (b - a)
            fc = f(c)
        else:
            a, c, fc = c, d, fd
            d = a + r * (b - a)
            fd = f(d)
    return (a + b) / 2


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    k = Kernel(argv[1])
    # Guesses (UT) within a few hours of each event.
    phases = [(0, 2460320.99), (1, 2460328.42), (2, 2460335.25), (3, 2460313.63)]
    for phase, guess in phases:
        f = lambda t: wrap(k.apparent_longitude(301, t) - k.apparent_longitude(10, t) - phase * np.pi / 2)
        print("phase %d %.9f" % (phase, root(f, guess - 0.3, guess + 0.3)))
    seasons = [(0, 2460389.63), (1, 2460482.36), (2, 2460576.02), (3, 2460666.89)]
    for season, guess in seasons:
        f = lambda t: wrap(k.apparent_longitude(10, t) - season * np.pi / 2)
        print("season %d %.9f" % (season, root(f, guess - 0.3, guess + 0.3)))
    eclipses = [(1, 2460409.262), (0, 2460571.614), (1, 2460586.28), (0, 2460394.80)]
    for solar, guess in eclipses:
        print("eclipse %d %.9f" % (solar, minimum(lambda t: k.axis_distance(t, solar), guess - 0.2, guess + 0.2)))


if __name__ == "__main__":
    main(sys.argv)
