#!/usr/bin/env python3
"""Reference two-body states for two_body_test.cpp, computed independently of
the library at 40 significant digits with mpmath.

Reads testdata/mpcorb_sample.dat and testdata/cometels_sample.txt by their
columns and, for each body, at instants over +-50 years of its epoch (the
osculation epoch of an asteroid, the perihelion time of a comet), writes the
heliocentric position (AU) and velocity (AU/day) on the ICRF/J2000 equator:
elliptic orbits by Newton's method on Kepler's equation E - e sin E = M,
hyperbolic ones on e sinh H - H = M, and e = 1 by Barker's equation solved as
a cubic. The elements are turned from the J2000 ecliptic by 84381.448".

The inputs are the same binary doubles the library reads (the printed
decimals through float(), the Julian Days written with repr), and GM of the
Sun is the library's double, built by the same float operations. Output:
testdata/two_body_reference.txt, one line per state:
  label | epoch | jd | x y z vx vy vz
where epoch is the double (JD) the offsets were added to.

  python3 two_body_reference.py   (needs mpmath)
"""

import pathlib

import mpmath as mp

mp.mp.dps = 40
HERE = pathlib.Path(__file__).resolve().parent / "testdata"

# GM of the Sun (AU^3/day^2) as the library's double: the same float expression.
KM_PER_AU = 149597870.700
GM_DOUBLE = 1.32712440018e20 * 86400.0 * 86400.0 / (KM_PER_AU * 1e3 * KM_PER_AU * 1e3 * KM_PER_AU * 1e3)
MU = mp.mpf(GM_DOUBLE)
EPS = mp.mpf("84381.448") / 3600 * mp.pi / 180
DEG = mp.pi / 180


def jd_of(year, month, day):
    """Julian Day of a Gregorian date (day with fraction), exact in mpmath."""
    if month <= 2:
        year -= 1
        month += 12
    a = year // 100
    b = 2 - a + a // 4
    return mp.floor(mp.mpf("365.25") * (year + 4716)) + mp.floor(mp.mpf("30.6001") * (month + 1)) + day + b - mp.mpf("1524.5")


def packed_epoch(p):
    century = {"I": 1800, "J": 1900, "K": 2000}[p[0]]
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV"
    return jd_of(century + int(p[1:3]), digits.index(p[3]), digits.index(p[4]))


def perifocal(q, e, dt, a=None):
    """Position and velocity in the orbit plane, dt days after perihelion."""
    if e < 1:
        a = q / (1 - e) if a is None else a
        n = mp.sqrt(MU / a**3)
        m = n * dt
        m = m - 2 * mp.pi * mp.nint(m / (2 * mp.pi))
        E = m + e * mp.sin(m)
        for _ in range(200):
            step = (E - e * mp.sin(E) - m) / (1 - e * mp.cos(E))
            E -= step
            if abs(step) < mp.mpf(10) ** -38:
                break
        edot = n / (1 - e * mp.cos(E))
        b = a * mp.sqrt(1 - e * e)
        return ([a * (mp.cos(E) - e), b * mp.sin(E)], [-a * mp.sin(E) * edot, b * mp.cos(E) * edot])
    if e > 1:
        a = q / (e - 1)
        n = mp.sqrt(MU / a**3)
        m = n * dt
        H = mp.asinh(m / e)
        for _ in range(400):
            step = (e * mp.sinh(H) - H - m) / (e * mp.cosh(H) - 1)
            H -= step
            if abs(step) < mp.mpf(10) ** -38:
                break
        hdot = n / (e * mp.cosh(H) - 1)
        b = a * mp.sqrt(e * e - 1)
        return ([a * (e - mp.cosh(H)), b * mp.sinh(H)], [-a * mp.sinh(H) * hdot, b * mp.cosh(H) * hdot])
    # Barker: s + s^3/3 = w dt with s = tan(v/2), w = sqrt(mu / (2 q^3)).
    w = mp.sqrt(MU / (2 * q**3))
    W = 3 * w * dt
    c = mp.cbrt(W / 2 + mp.sqrt(W * W / 4 + 1))
    s = c - 1 / c
    sdot = w / (1 + s * s)
    return ([q * (1 - s * s), 2 * q * s], [-2 * q * s * sdot, 2 * q * sdot])


def to_icrf(pq, w, node, inc):
    cw, sw, cn, sn, ci, si = mp.cos(w), mp.sin(w), mp.cos(node), mp.sin(node), mp.cos(inc), mp.sin(inc)
    P = [cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si]
    Q = [-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si]
    x, y, z = (pq[0] * P[k] + pq[1] * Q[k] for k in range(3))
    return [x, mp.cos(EPS) * y - mp.sin(EPS) * z, mp.sin(EPS) * y + mp.cos(EPS) * z]


def f(text):
    """The double a printed decimal reads as, exactly."""
    return mp.mpf(float(text))


def bodies():
    lines = (HERE / "mpcorb_sample.dat").read_text().splitlines()
    start = next(i for i, s in enumerate(lines) if s.startswith("-----")) + 1
    for s in lines[start:]:
        if not s.strip():
            continue
        e, a = f(s[70:79]), f(s[92:103])
        yield dict(label=s[166:194].strip(), epoch=packed_epoch(s[20:25]), m0=f(s[26:35]) * DEG,
                   w=f(s[37:46]), node=f(s[48:57]), inc=f(s[59:68]), e=e, a=a, q=None)
    for s in (HERE / "cometels_sample.txt").read_text().splitlines():
        tp = jd_of(int(s[14:18]), int(s[19:21]), mp.mpf(float(s[22:29])))
        yield dict(label=s[102:158].strip(), epoch=tp, m0=mp.mpf(0), w=f(s[51:59]), node=f(s[61:69]),
                   inc=f(s[71:79]), e=f(s[41:49]), a=None, q=f(s[30:39]))


def main():
    out = []
    offsets = [k * 18262.5 / 10 for k in range(-10, 11)] + [-1.0, -0.1, 0.1, 1.0, 10.0, 123.456]
    for b in bodies():
        # The epoch as the library holds it: a double (0h or the perihelion's day fraction).
        epoch = float(b["epoch"])
        for off in offsets:
            jd = epoch + off
            dt = mp.mpf(jd) - mp.mpf(epoch)
            if b["a"] is not None:  # elliptic from the mean anomaly at the epoch
                n = mp.sqrt(MU / b["a"] ** 3)
                p, v = perifocal(b["a"] * (1 - b["e"]), b["e"], dt + b["m0"] / n, b["a"])
            else:
                p, v = perifocal(b["q"], b["e"], dt)
            w, node, inc = b["w"] * DEG, b["node"] * DEG, b["inc"] * DEG
            r = to_icrf(p, w, node, inc)
            vel = to_icrf(v, w, node, inc)
            out.append(f"{b['label']} | {epoch!r} | {jd!r} | " + " ".join(mp.nstr(x, 22) for x in r + vel))
    (HERE / "two_body_reference.txt").write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
