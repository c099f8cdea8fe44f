#!/usr/bin/python3
"""Reference instants of the planets' phenomena, 1990-2030, from JPL DE405.

Geocentric apparent places: light time, annual aberration (erfa.ab, no light
deflection), the IAU 2006/2000A precession-nutation matrix, then the true
ecliptic of date. The events, each defined as in phenomena_search.hpp, are
found by sampling every half day and refining with scipy's brentq (on
the rate of the elongation for its greatest values). Writes phenomena_reference.inc (Julian Ephemeris Days,
TT, taken equal to TDB).

Run: /usr/bin/python3 phenomena_reference.py > phenomena_reference.inc
(needs python3-casacore, casacore-data-jpl-de405, python3-erfa, python3-scipy).
"""

import math
import sys

import erfa
import numpy as np
from casacore.tables import table
from scipy.optimize import brentq

T = table("/usr/share/casacore/data/ephemerides/DE405", readonly=True, ack=False)
MJD = T.getcol("MJD")
X = T.getcol("x")
PTR = np.asarray(T.getcolkeywords("x")["Description"]).reshape(3, 13)
KW = T.getkeywords()
AU_KM, EMRAT, C_KMS = KW["AU"], KW["EMRAT"], KW["CLIGHT"]
MERCURY, VENUS, EMB, MARS, JUPITER, SATURN, URANUS, NEPTUNE, PLUTO, MOON, SUN = range(11)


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


def apparent(body, jd_tt):
    """Apparent ecliptic longitude, latitude (true ecliptic of date) and distance (AU)."""
    mjd = jd_tt - 2400000.5
    pe, ve = earth(mjd)
    sun, _ = cheb(SUN, mjd)
    tau = 0.0
    for _ in range(3):
        p, _ = cheb(body, mjd - tau)
        g = p - pe
        tau = np.linalg.norm(g) / C_KMS / 86400
    dist = np.linalg.norm(g)
    v = ve / C_KMS / 86400
    u = erfa.ab(g / dist, v, np.linalg.norm(pe - sun) / AU_KM, math.sqrt(1 - v @ v))
    rnpb = erfa.pnm06a(2400000.5, mjd)
    _, deps = erfa.nut06a(2400000.5, mjd)
    eps = erfa.obl06(2400000.5, mjd) + deps
    x = rnpb @ u
    ce, se = math.cos(eps), math.sin(eps)
    y = np.array([x[0], ce * x[1] + se * x[2], -se * x[1] + ce * x[2]])
    return math.atan2(y[1], y[0]) % (2 * math.pi), math.asin(y[2]), dist / AU_KM


def pm_pi(x):
    return (x + math.pi) % (2 * math.pi) - math.pi


class Planet:
    def __init__(self, body):
        self.body = body

    def from_sun(self, t):
        lp, _, _ = apparent(self.body, t)
        ls, _, _ = apparent(SUN, t)
        return pm_pi(lp - ls)

    def elongation(self, t):
        lp, bp, _ = apparent(self.body, t)
        ls, bs, _ = apparent(SUN, t)
        return math.acos(math.sin(bp) * math.sin(bs) + math.cos(bp) * math.cos(bs) * math.cos(lp - ls))

    def rate(self, t, h=0.01):
        return pm_pi(apparent(self.body, t + h)[0] - apparent(self.body, t - h)[0]) / (2 * h)


def events(body, t0, t1):
    p = Planet(body)
    inner = body in (MERCURY, VENUS)
    step = 0.5
    ts = np.arange(t0, t1 + step, step)
    places = [(apparent(body, t), apparent(SUN, t)) for t in ts]
    fs = [pm_pi(pl[0] - sn[0]) for pl, sn in places]
    es = [math.acos(math.sin(pl[1]) * math.sin(sn[1]) + math.cos(pl[1]) * math.cos(sn[1]) * math.cos(pl[0] - sn[0]))
          for pl, sn in places]
    ls = [pl[0] for pl, _ in places]
    out = []
    for i in range(1, len(ts) - 1):
        a, b = ts[i], ts[i + 1]
        if (fs[i] < 0) != (fs[i + 1] < 0):
            opp = abs(fs[i + 1] - fs[i]) > math.pi
            off = math.pi if opp else 0.0
            t = brentq(lambda x: pm_pi(p.from_sun(x) - off), a, b, xtol=1e-7)
            if opp:
                kind = "opposition"
            elif not inner:
                kind = "conjunction"
            else:
                kind = "inferior_conjunction" if apparent(body, t)[2] < apparent(SUN, t)[2] else "superior_conjunction"
            out.append((t, kind))
        if inner and es[i] > es[i - 1] and es[i] >= es[i + 1]:
            t = brentq(lambda x: p.elongation(x + 0.01) - p.elongation(x - 0.01), ts[i - 1], b, xtol=1e-7)
            side = "greatest_eastern_elongation" if p.from_sun(t) > 0 else "greatest_western_elongation"
            out.append((t, side))
        before, after = pm_pi(ls[i] - ls[i - 1]), pm_pi(ls[i + 1] - ls[i])
        if (before < 0) != (after < 0):
            lo, hi = ts[i - 1], ts[i + 1]
            t = brentq(p.rate, lo, hi, xtol=1e-7)
            out.append((t, "retrograde_station" if after < 0 else "direct_station"))
    return sorted(out)


def main():
    t0 = 2447892.5  # 1990-01-01
    t1 = 2462502.5  # 2030-01-01
    print("// Generated by phenomena_reference.py from JPL DE405: do not edit.")
    print("// Planet, event, instant (JDE, TT), 1990-01-01 to 2030-01-01.")
    for body, code in ((MERCURY, 1), (VENUS, 2), (MARS, 4), (JUPITER, 5), (SATURN, 6), (URANUS, 7), (NEPTUNE, 8)):
        for t, kind in events(body, t0, t1):
            if t0 <= t < t1:
                print(f"{{{code}, PhenomenonEvent::{kind}, {t:.7f}}},")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
