#!/usr/bin/python3
"""almanac --ephemeris end to end: places against an independent DE405
reduction (astropy on the same kernel: its own light time, deflection,
aberration and IAU 2006/2000A frame of date), the searches on the kernel, and
the errors.

usage: ephemeris_test.py ALMANAC TERMS_DIR SOURCE_DIR WORK_DIR
Exit status 77 (skipped) without astropy and jplephem.
"""
import json
import math
import os
import subprocess
import sys
import warnings

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def main(argv):
    almanac, terms, source, work = argv[1:5]
    try:
        from astropy.utils import iers
        import astropy.units as u
        from astropy.coordinates import TETE, get_body, solar_system_ephemeris
        from astropy.time import Time
        import jplephem  # noqa: F401  astropy reads the kernel through it
    except ImportError:
        print("astropy or jplephem is not installed")
        return 77
    iers.conf.auto_download = False
    iers.conf.iers_degraded_accuracy = "ignore"
    warnings.simplefilter("ignore")
    os.makedirs(work, exist_ok=True)

    # DE405 over 1960-2050 where the casacore table is installed, else the
    # committed month of 2024.
    kernel = os.path.join(work, "de405.bsp")
    made = subprocess.run(["/usr/bin/python3", os.path.join(source, "tools/de405_to_spk.py"), "36934", "69807",
                           kernel], capture_output=True).returncode == 0
    if made:
        instants = ["1975-03-02T04:05", "1999-12-31T23:59:30", "2012-06-06T01:30", "2024-04-08T18:00",
                    "2049-07-31T12:00"]
    else:
        kernel = os.path.join(source, "syzygy/ephem/testdata/de405-2024-01.bsp")
        instants = ["2024-01-05T00:00", "2024-01-11T11:57", "2024-01-20T06:30"]
    solar_system_ephemeris.set(kernel)

    def run(*args):
        return subprocess.run([almanac, "--terms", terms] + list(args), capture_output=True, text=True)

    # Places: within 0.01" of astropy's apparent places of date. TT - UT is
    # fixed so that both take the same instant.
    dt = 69.184
    for body in ["moon", "sun", "mars", "jupiter"]:
        r = run("--json", "--delta-t", str(dt), "--ephemeris", kernel, "position", body, *instants)
        check(r.returncode == 0, "position %s: status %d %s" % (body, r.returncode, r.stderr))
        rows = [json.loads(line) for line in r.stdout.splitlines()]
        check(len(rows) == len(instants), "position %s: %d rows" % (body, len(rows)))
        for row in rows:
            # The UT text read as a date on the TT scale, plus TT - UT: the
            # instant almanac computed (its printed JDE is rounded to 0.09 s).
            t = Time(row["ut"].rstrip("Z"), format="isot", scale="tt") + dt * u.s
            ref = get_body(body, t).transform_to(TETE(obstime=t))
            dra = (row["ra_deg"] - ref.ra.deg + 180) % 360 - 180
            sep = 3600 * ((dra * math.cos(ref.dec.rad)) ** 2 + (row["dec_deg"] - ref.dec.deg) ** 2) ** 0.5
            print("%s %s: %.4f arcsec from astropy" % (body, row["ut"], sep))
            check(sep < 0.01, "position %s at %s: %.4f\" from astropy" % (body, row["ut"], sep))
        # The series differ from the kernel by their own errors, not more.
        s = run("--json", "--delta-t", str(dt), "position", body, *instants)
        for a, b in zip(rows, [json.loads(line) for line in s.stdout.splitlines()]):
            check(abs(a["ra_deg"] - b["ra_deg"]) < 0.01 and abs(a["dec_deg"] - b["dec_deg"]) < 0.01,
                  "position %s at %s: kernel and series far apart" % (body, a["ut"]))

    # The searches run on the kernel and find what the series find.
    span = ("2024-01-02", "2024-01-28")
    for command in (["phases", *span], ["--site", "51.48,0", "rise-set", "moon", *span]):
        k = run("--json", "--ephemeris", kernel, *command)
        s = run("--json", *command)
        check(k.returncode == 0 and k.stdout.count("\n") == s.stdout.count("\n") > 3,
              "%s on the kernel: status %d, %s" % (command[0], k.returncode, k.stderr))
    if made:
        k = run("--json", "--ephemeris", kernel, "eclipses", "2024-01-01", "2025-01-01")
        check(k.returncode == 0 and k.stdout.count("\n") == 4, "eclipses on the kernel: " + k.stdout + k.stderr)

    # The tide on the kernel: the series' Moon errs by some 12 km, about
    # 0.01 nm/s^2 in the tide.
    site = ["--site", "59.91,10.75,20"]
    tide = ["tide", "2024-01-10", "2024-01-12", "3h"]
    k = run("--json", "--ephemeris", kernel, *site, *tide)
    s = run("--json", *site, *tide)
    krows = [json.loads(line) for line in k.stdout.splitlines()]
    srows = [json.loads(line) for line in s.stdout.splitlines()]
    check(k.returncode == 0 and len(krows) == len(srows) == 16, "tide on the kernel: " + k.stderr)
    for a, b in zip(krows, srows):
        far = max(abs(a[c] - b[c]) for c in ("up_nm_s2", "north_nm_s2", "east_nm_s2"))
        check(a["ut"] == b["ut"] and far < 0.05, "tide at %s: kernel and series %.3f nm/s^2 apart" % (a["ut"], far))
    r = run("--ephemeris", kernel, *site, "tide", "2099-12-31", "2100-01-02", "1d")
    check(r.returncode == 1 and r.stderr.startswith("almanac: FROM or TO 2099-12-31T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "tide outside: " + r.stderr)

    # Twilight on the kernel: the same days and states as the series, each
    # instant within a minute (the printed precision) of the series'.
    twilight = ["--site", "69.65,18.96", "twilight", "2024-01-10", "2024-01-20"]
    k = run("--json", "--ephemeris", kernel, *twilight)
    s = run("--json", *twilight)
    krows = [json.loads(line) for line in k.stdout.splitlines()]
    srows = [json.loads(line) for line in s.stdout.splitlines()]
    check(k.returncode == 0 and len(krows) == len(srows) == 10, "twilight on the kernel: " + k.stderr)
    for a, b in zip(krows, srows):
        same = a["date"] == b["date"] and a["state"] == b["state"]
        for key in ("civil_begin", "nautical_begin", "astronomical_begin", "civil_end", "nautical_end",
                    "astronomical_end"):
            same = same and (a[key] is None) == (b[key] is None)
            if same and a[key] is not None:
                same = abs(Time(a[key].rstrip("Z")).jd - Time(b[key].rstrip("Z")).jd) <= 61 / 86400
        check(same, "twilight on %s: kernel %s, series %s" % (a["date"], a, b))
    r = run("--ephemeris", kernel, "--site", "69.65,18.96", "twilight", "2100-03-01")
    check(r.returncode == 1 and r.stderr.startswith("almanac: FROM or TO 2100-03-01T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "twilight outside: " + r.stderr)

    # The eclipse of 2024-04-08 at Dallas on the kernel: the same kind and
    # contacts within the series' errors (4" in the Moon's place, 9 s).
    dallas = ["--site", "32.7767,-96.797,140"]
    if made:
        k = run("--json", "--ephemeris", kernel, *dallas, "eclipses", "2024-04-01", "2024-04-10")
        s = run("--json", *dallas, "eclipses", "2024-04-01", "2024-04-10")
        krows = [json.loads(line) for line in k.stdout.splitlines()]
        srows = [json.loads(line) for line in s.stdout.splitlines()]
        check(k.returncode == 0 and len(krows) == len(srows) == 1 and krows[0]["local_kind"] == "total",
              "eclipses --site on the kernel: " + k.stdout + k.stderr)
        for a, b in zip(krows, srows):
            for key in ("c1", "c2", "maximum", "c3", "c4"):
                far = abs(Time(a[key].rstrip("Z")).jd - Time(b[key].rstrip("Z")).jd) * 86400
                check(far < 10, "eclipse %s: kernel and series %.1f s apart" % (key, far))
    r = run("--ephemeris", kernel, *dallas, "eclipses", "2100-01-01", "2100-02-01")
    check(r.returncode == 1 and r.stderr.startswith("almanac: FROM or TO 2100-01-01T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "eclipses outside: " + r.stderr)

    # Errors: an instant outside the kernel, a bad kernel, a command that does
    # not run on one.
    r = run("--ephemeris", kernel, "position", "moon", "2100-01-01")
    check(r.returncode == 1 and r.stderr.startswith("almanac: TIME 2100-01-01T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "outside: " + r.stderr)
    bad = os.path.join(work, "bad.bsp")
    with open(bad, "wb") as f:
        f.write(b"DAF/SPK " + b"\0" * 100)
    r = run("--ephemeris", bad, "position", "moon", "2024-01-10")
    check(r.returncode == 1 and r.stderr.startswith("almanac: " + bad + ": "), "bad kernel: " + r.stderr)
    r = run("--ephemeris", os.path.join(work, "missing.bsp"), "position", "moon", "2024-01-10")
    check(r.returncode == 1 and "missing.bsp: cannot open" in r.stderr, "missing kernel: " + r.stderr)
    for command in (["time", "2024-01-10"], ["delta-t", "2024-01-10"]):
        r = run("--ephemeris", kernel, *command)
        check(r.returncode == 2 and "does not run on a kernel" in r.stderr, "%s: %s" % (command, r.stderr))

    moon_on_kernel(run, kernel)
    phenomena_on_kernel(run, kernel, made)

    print("%d passed, %d failed" % (0 if FAILURES else 1, 1 if FAILURES else 0))
    return 1 if FAILURES else 0


def moon_on_kernel(run, kernel):
    """almanac moon on the kernel: the series' answer within the series'
    errors, and an instant outside the kernel named with its span."""
    args = ["--json", "--delta-t", "69.2", "--site", "51.48,0", "moon", "2024-01-14T06:30"]
    k = run("--ephemeris", kernel, *args)
    s = run(*args)
    check(k.returncode == 0 and s.returncode == 0, "moon on the kernel: " + k.stderr + s.stderr)
    if k.returncode == 0 and s.returncode == 0:
        a, b = json.loads(k.stdout), json.loads(s.stdout)
        check(a["phase"] == b["phase"] == "waxing crescent", "moon on the kernel: phase %s" % a["phase"])
        for key, tolerance in (("elongation_deg", 0.005), ("illuminated", 1e-4), ("distance_km", 15),
                               ("alt_deg", 0.01), ("az_deg", 0.01)):
            check(abs(a[key] - b[key]) < tolerance, "moon on the kernel: %s %s, series %s" % (key, a[key], b[key]))
        # Instants to the minute: the kernel's and the series' phases agree
        # within seconds, risings and settings within half a minute.
        for key in ("previous_new_moon", "next_first_quarter", "next_full_moon", "next_last_quarter",
                    "next_new_moon", "rise", "set"):
            check(a[key][:16] == b[key][:16] or abs(int(a[key][14:16]) - int(b[key][14:16])) == 1,
                  "moon on the kernel: %s %s, series %s" % (key, a[key], b[key]))
    r = run("--ephemeris", kernel, "moon", "2100-01-01")
    check(r.returncode == 1 and r.stderr.startswith("almanac: TIME 2100-01-01T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "moon outside: " + r.stderr)


def phenomena_on_kernel(run, kernel, full):
    """almanac phenomena on the kernel (DE405 over 1960-2050 only: the search
    samples weeks beyond its range): the series' events, within the series'
    minutes; a range outside the kernel named with its span."""
    if full:
        args = ["--json", "--delta-t", "69.2", "phenomena", "mars", "2024-11-01", "2025-04-01"]
        k = run("--ephemeris", kernel, *args)
        s = run(*args)
        check(k.returncode == 0 and s.returncode == 0, "phenomena on the kernel: " + k.stderr + s.stderr)
        a = [json.loads(line) for line in k.stdout.splitlines()]
        b = [json.loads(line) for line in s.stdout.splitlines()]
        check([r["event"] for r in a] == [r["event"] for r in b] ==
              ["retrograde station", "opposition", "direct station"], "phenomena on the kernel: " + k.stdout)
        # The opposition as DE405 gives it: 2025-01-16 02:39:44 TT.
        check(any(r["event"] == "opposition" and r["ut"].startswith("2025-01-16T02:38:3") for r in a),
              "phenomena on the kernel: opposition " + k.stdout)
    r = run("--ephemeris", kernel, "phenomena", "mars", "2100-01-01", "2100-06-01")
    check(r.returncode == 1 and r.stderr.startswith("almanac: FROM or TO 2100-01-01T00:00:00.0Z: outside the kernel " +
                                                    kernel + ", which covers "), "phenomena outside: " + r.stderr)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
