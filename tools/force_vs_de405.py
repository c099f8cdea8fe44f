#!/usr/bin/python3
"""gravity's force beside the same force computed from JPL DE405.

For a sample of records, 1960-2059, at several sites, runs the gravity program
on a generated data file per site and computes, for every record, the same
quantity from the DE405 positions with standard reductions:

  force of a body = K / d^2 newtons, K = G M M_earth (gravity's constants,
      8.004e44 N m^2 for the Sun, 2.953476e37 for the Moon), d the geometric
      distance between the Earth's centre and the body's centre at the instant;
  its direction = the body's apparent topocentric place at the site: light time,
      annual aberration (ERFA eraAb), precession-nutation IAU 2006/2000A
      (eraPnm06a), Greenwich apparent sidereal time (eraGst06a, UT1 taken as
      the record's UT), the site on WGS84 (eraGd2gc, 8 m height), no refraction;
  the record's instant = local time minus the zone (UT); TT = UT + Delta-T,
      Delta-T from the IERS EOP C04 series bundled with astropy (1962-2022)
      and from the published long-term polynomials (2006) outside it; TDB = TT + eraDtdb.

The two forces are summed in the site's horizontal frame (x south, y west,
z up) and compared with the report's columns. The same sum with the DE405
masses and the CODATA 2018 G is also given, to show what the constants alone
change.

  tools/force_vs_de405.py GRAVITY [--terms DIR] [--per-site N] [--seed S]

Needs python3-casacore with casacore-data-jpl-de405, python3-erfa, numpy and
astropy (Debian packages). Prints one summary; exit status 0.
"""

import argparse
import math
import pathlib
import subprocess
import sys
import tempfile

import erfa
import numpy as np

DE405 = pathlib.Path("/usr/share/casacore/data/ephemerides/DE405")

# gravity's constants: G M M_earth in N m^2, with G = 6.67e-11 m^3 kg^-1 s^-2,
# M_sun = 2.0e30 kg, M_earth = 6.0e24 kg, M_moon = 7.38e22 kg.
K_SUN_GRAVITY = 8.004e44
K_MOON_GRAVITY = 2.953476e37
G_CODATA_2018 = 6.67430e-11  # m^3 kg^-1 s^-2
SITE_HEIGHT_M = 8.0  # gravity's site height

# Sites: name, latitude and longitude packed dd.mmss (longitude west positive,
# as in gravity's header), zone in hours east of Greenwich.
SITES = [
    ("New York", "40.4251", "74.0021", -5),
    ("Tokyo", "35.4122", "-139.4130", 9),
    ("Sydney", "-33.5208", "-151.1235", 10),
    ("London", "51.3026", "0.0727", 0),
    ("Quito", "-0.1310", "78.3034", -5),
    ("Reykjavik", "64.0850", "21.5626", 0),
]


def packed_to_degrees(text):
    """dd.mmss text to degrees; the sign belongs to the whole value."""
    negative = text.startswith("-")
    whole, _, frac = text.lstrip("+-").partition(".")
    frac = (frac + "0000")[:4]
    value = int(whole) + int(frac[:2]) / 60 + int(frac[2:]) / 3600
    return -value if negative else value


class De405:
    """Barycentric positions (km, ICRF) of the Sun, the Earth and the Moon from
    the DE405 Chebyshev records of the casacore table."""

    def __init__(self, path=DE405):
        from casacore.tables import table
        t = table(str(path), readonly=True, ack=False)
        self.mjd = np.asarray(t.getcol("MJD"), dtype=float)
        self.x = np.asarray(t.getcol("x"), dtype=float)
        kw = t.getkeywords()
        self.au_km = kw["AU"]
        self.emrat = kw["EMRAT"]
        self.c_km_s = kw["CLIGHT"]
        day = 86400.0
        au3_day2_to_m3_s2 = (self.au_km * 1e3) ** 3 / day ** 2
        self.gm_sun = kw["GMS"] * au3_day2_to_m3_s2
        gm_emb = kw["GMB"] * au3_day2_to_m3_s2
        self.gm_earth = gm_emb * self.emrat / (1 + self.emrat)
        self.gm_moon = gm_emb / (1 + self.emrat)
        ptr = np.asarray(t.getcolkeywords("x")["Description"]).reshape(3, 13)
        self.offset, self.ncoef, self.nsub = ptr[0] - 3, ptr[1], ptr[2]
        self.span = float(kw["dMJD"])
        t.close()

    def _body(self, index, mjd_tdb):
        row = int(np.searchsorted(self.mjd, mjd_tdb, side="right")) - 1
        if row < 0 or mjd_tdb > self.mjd[row] + self.span:
            raise ValueError(f"MJD {mjd_tdb} is outside DE405's table")
        n, nsub = self.ncoef[index], self.nsub[index]
        sub_len = self.span / nsub
        k = min(int((mjd_tdb - self.mjd[row]) / sub_len), nsub - 1)
        s = 2 * (mjd_tdb - (self.mjd[row] + k * sub_len)) / sub_len - 1
        start = self.offset[index] + k * 3 * n
        coefs = self.x[row, start:start + 3 * n].reshape(3, n)
        return np.polynomial.chebyshev.chebval(s, coefs.T)

    def sun(self, mjd_tdb):
        return self._body(10, mjd_tdb)

    def earth(self, mjd_tdb):
        return self._body(2, mjd_tdb) - self._body(9, mjd_tdb) / (1 + self.emrat)

    def moon(self, mjd_tdb):
        return self._body(2, mjd_tdb) + self._body(9, mjd_tdb) * self.emrat / (1 + self.emrat)


class DeltaT:
    """TT - UT in seconds: IERS EOP C04 (astropy's bundled copy) where it has
    values, the published long-term polynomials (2006) elsewhere."""

    def __init__(self):
        self.mjd = self.ut1_utc = None
        try:
            from astropy.utils import iers
            # Columns: year, month, day, MJD, x, y, UT1-UTC (s), ...; header lines skipped.
            eop = np.loadtxt(iers.IERS_B_FILE, skiprows=14, usecols=(3, 6))
            self.mjd, self.ut1_utc = eop[:, 0], eop[:, 1]
        except (ImportError, OSError, ValueError):  # no astropy file: the polynomials throughout
            pass

    @staticmethod
    def polynomial(year):
        if year < 1961:
            t = year - 1950
            return 29.07 + 0.407 * t - t * t / 233 + t ** 3 / 2547
        if year < 1986:
            t = year - 1975
            return 45.45 + 1.067 * t - t * t / 260 - t ** 3 / 718
        if year < 2005:
            t = year - 2000
            return 63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3 + 0.000651814 * t ** 4 \
                + 0.00002373599 * t ** 5
        if year < 2050:
            t = year - 2000
            return 62.92 + 0.32217 * t + 0.005589 * t * t
        return -20 + 32 * ((year - 1820) / 100) ** 2 - 0.5628 * (2150 - year)

    def __call__(self, jd_ut):
        mjd = jd_ut - 2400000.5
        if self.mjd is not None and self.mjd[0] <= mjd <= self.mjd[-1]:
            y, m, d, f = erfa.jd2cal(jd_ut, 0.0)
            tai_utc = erfa.dat(y, m, d, f)
            return 32.184 + tai_utc - float(np.interp(mjd, self.mjd, self.ut1_utc))
        return self.polynomial(2000.0 + (jd_ut - 2451545.0) / 365.25)


def horizontal_force(eph, dt, jd_ut, lat_deg, lon_east_deg, k_sun, k_moon):
    """The Sun's and the Moon's summed force (N) in the horizontal frame x south,
    y west, z up, at the UT Julian Day jd_ut for the site (degrees, east
    positive): returns (x, y, z)."""
    tt = jd_ut + dt(jd_ut) / 86400.0
    lat, lon = math.radians(lat_deg), math.radians(lon_east_deg)
    tdb = tt + erfa.dtdb(tt, 0.0, (jd_ut % 1.0), lon, 0.0, 0.0) / 86400.0
    mjd = tdb - 2400000.5
    c_km_day = eph.c_km_s * 86400.0
    earth = eph.earth(mjd)
    earth_velocity = (eph.earth(mjd + 0.01) - eph.earth(mjd - 0.01)) / 0.02  # km/day
    v_over_c = earth_velocity / c_km_day
    bm1 = math.sqrt(1 - float(v_over_c @ v_over_c))
    rnpb = erfa.pnm06a(tt, 0.0)
    gast = erfa.gst06a(jd_ut, 0.0, tt, 0.0)
    site_itrs_km = erfa.gd2gc(1, lon, lat, SITE_HEIGHT_M) / 1e3
    site_true_km = erfa.rz(-gast, np.eye(3)) @ site_itrs_km
    total = np.zeros(3)
    for body, k in ((eph.sun, k_sun), (eph.moon, k_moon)):
        geometric = body(mjd) - earth
        distance_m = float(np.linalg.norm(geometric)) * 1e3
        tau = 0.0
        for _ in range(3):  # light time, days
            p = body(mjd - tau) - earth
            tau = float(np.linalg.norm(p)) / c_km_day
        sun_distance_au = float(np.linalg.norm(earth - eph.sun(mjd))) / eph.au_km
        p_norm = float(np.linalg.norm(p))
        apparent = erfa.ab(p / p_norm, v_over_c, sun_distance_au, bm1) * p_norm
        topocentric = rnpb @ apparent - site_true_km
        ra, dec = erfa.c2s(topocentric)
        az_north_east, alt = erfa.hd2ae(gast + lon - ra, dec, lat)
        a = az_north_east - math.pi  # from the south, positive westward
        f = k / distance_m ** 2
        total += f * np.array([math.cos(alt) * math.cos(a), math.cos(alt) * math.sin(a), math.sin(alt)])
    return total


def sample_records(rng, count):
    """count records (YYYYMMDD, hh.mm00 text, local hours) spread over 1960-2059."""
    records = []
    for _ in range(count):
        while True:
            year = int(rng.integers(1960, 2060))
            month = int(rng.integers(1, 13))
            day = int(rng.integers(1, 29))
            hour, minute = int(rng.integers(0, 24)), int(rng.integers(0, 60))
            if (year, month) != (1960, 1) or day > 12:  # DE405's table starts 1959-12-10 TDB
                break
        records.append((f"{year:04d}{month:02d}{day:02d}", f"{hour:02d}.{minute:02d}00",
                        (year, month, day, hour + minute / 60)))
    return records


def read_report(path):
    """The report's record lines: {(date, hour): (F, Az, Alt, Fz, Fx, Fy)}."""
    rows = {}
    for line in path.read_text(encoding="latin-1").split("\n"):
        fields = line.split()
        if len(fields) == 8 and fields[0].isdigit():
            rows[(fields[0], float(fields[1]))] = tuple(float(v) for v in fields[2:])
    return rows


def compare(gravity, terms=None, per_site=20, seed=19, delta_t=True):
    """Runs gravity on per_site records at each site and returns one dict per
    record with gravity's and DE405's figures. delta_t False evaluates DE405 at
    TT = UT, as gravity evaluates its series, leaving the theories' own errors."""
    eph = De405()
    dt = DeltaT() if delta_t else (lambda jd_ut: 0.0)
    rng = np.random.default_rng(seed)
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, lat_text, lon_text, zone in SITES:
            records = sample_records(rng, per_site)
            data = pathlib.Path(tmp) / "data.txt"
            report = pathlib.Path(tmp) / "report.txt"
            lines = [f"Lat {lat_text} Lon {lon_text} TZ {zone} {name}", "Date\tHour\tExtra"]
            lines += [f"{date}\t{hour}\t0" for date, hour, _ in records]
            data.write_text("\n".join(lines) + "\n")
            report.unlink(missing_ok=True)
            cmd = [str(gravity), "--quiet"] + (["--terms", str(terms)] if terms else []) + [str(data), str(report)]
            run = subprocess.run(cmd, capture_output=True, text=True, stdin=subprocess.DEVNULL)
            if run.returncode != 0:
                raise RuntimeError(f"{' '.join(cmd)}: status {run.returncode}: {run.stderr.strip()}")
            rows = read_report(report)
            lat, lon_east = packed_to_degrees(lat_text), -packed_to_degrees(lon_text)
            for date, hour, (y, m, d, local_hours) in records:
                g = rows[(date, float(hour))]
                jd_ut = sum(erfa.cal2jd(y, m, d)) + (local_hours - zone) / 24.0
                ref = horizontal_force(eph, dt, jd_ut, lat, lon_east, K_SUN_GRAVITY, K_MOON_GRAVITY)
                ref_masses = horizontal_force(eph, dt, jd_ut, lat, lon_east,
                                              eph.gm_sun * eph.gm_earth / G_CODATA_2018,
                                              eph.gm_moon * eph.gm_earth / G_CODATA_2018)
                out.append({"site": name, "date": date, "hour": hour,
                            "gravity": np.array([g[4], g[5], g[3]]), "gravity_az_alt": (g[1], g[2]),
                            "de405": ref, "de405_masses": ref_masses})
    return out


def summary(rows):
    """Largest differences: relative magnitude, angle between the vectors
    (rad), azimuth and altitude (rad), and the DE405-masses ratio range."""
    rel, angle, daz, dalt, ratio = [], [], [], [], []
    for r in rows:
        g, ref = r["gravity"], r["de405"]
        rel.append(abs(np.linalg.norm(g) / np.linalg.norm(ref) - 1))
        angle.append(math.atan2(np.linalg.norm(np.cross(g, ref)), float(g @ ref)))
        az = math.atan2(ref[1], ref[0])
        alt = math.asin(ref[2] / np.linalg.norm(ref))
        daz.append(abs((r["gravity_az_alt"][0] - az + math.pi) % (2 * math.pi) - math.pi) * math.cos(alt))
        dalt.append(abs(r["gravity_az_alt"][1] - alt))
        ratio.append(np.linalg.norm(r["de405_masses"]) / np.linalg.norm(ref))
    return {"records": len(rows), "max_relative_magnitude": max(rel), "max_angle_rad": max(angle),
            "max_azimuth_rad_times_cos_alt": max(daz), "max_altitude_rad": max(dalt),
            "masses_ratio_min": min(ratio), "masses_ratio_max": max(ratio)}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("gravity", help="the gravity program")
    parser.add_argument("--terms", help="folder of PLANETS.NDX and PLANETS.DAT")
    parser.add_argument("--per-site", type=int, default=100, help="records per site (default 100)")
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--no-delta-t", action="store_true",
                        help="evaluate DE405 at TT = UT, as gravity evaluates its series")
    args = parser.parse_args(argv)
    eph = De405()
    s = summary(compare(args.gravity, args.terms, args.per_site, args.seed, not args.no_delta_t))
    print(f"{s['records']} records, {len(SITES)} sites, 1960-2059, extra hours 0, "
          f"{'TT = UT' if args.no_delta_t else 'TT = UT + Delta-T'} for DE405")
    print(f"largest |F| difference, relative:          {s['max_relative_magnitude']:.2e}")
    print(f"largest angle between the force vectors:   {s['max_angle_rad']:.2e} rad "
          f"({s['max_angle_rad'] * 206264.8:.2f} arcsec)")
    print(f"largest azimuth difference x cos(alt):     {s['max_azimuth_rad_times_cos_alt']:.2e} rad")
    print(f"largest altitude difference:               {s['max_altitude_rad']:.2e} rad")
    print(f"DE405 masses and CODATA 2018 G: |F| x {s['masses_ratio_min']:.5f} .. {s['masses_ratio_max']:.5f} "
          f"(G M_sun M_earth = {eph.gm_sun * eph.gm_earth / G_CODATA_2018:.5e}, "
          f"G M_moon M_earth = {eph.gm_moon * eph.gm_earth / G_CODATA_2018:.5e} N m^2)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
