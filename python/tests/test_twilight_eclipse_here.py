"""Twilight per local day against ERFA's Sun with the test's own root finder,
and the eclipses seen from a site against almanac and, for the total solar
eclipse of 2024 April 8, against ERFA's topocentric Sun and Moon."""

import json
import math
import subprocess

import numpy as np
import pytest

import syzygy
from erfa_sky import AU_KM, DEG, EARTH_RADIUS_KM, altitude, apparent_place, crossings, site_vector

TWILIGHTS = {"civil": -6.0, "nautical": -12.0, "astronomical": -18.0}


@pytest.mark.parametrize("site, zone, first, days", [
    ((59.91, 10.75), "Europe/Oslo", "2024-03-29", 4),  # spring, across the change to summer time
    ((59.91, 10.75), "Europe/Oslo", "2024-06-18", 6),  # white nights: the Sun never below -12
    ((69.65, 18.96), "Europe/Oslo", "2024-12-18", 5),  # polar night: twilight about noon
    ((78.22, 15.65), "Arctic/Longyearbyen", "2024-12-19", 4),  # the Sun never above -6
    ((-77.85, 166.67), "Antarctica/McMurdo", "2024-05-03", 4),  # the south, a long twilight
])
def test_twilight_against_erfa(site, zone, first, days):
    lat, lon = (v * DEG for v in site)
    t = syzygy.twilight(first, days, lat, lon, zone=zone)
    assert t.size == days and np.all(t["end_jd_ut"][:-1] == t["begin_jd_ut"][1:])

    def height(x):
        p, gast, _ = apparent_place("sun", x)
        return altitude(p, gast, lat, lon)

    start, end = t["begin_jd_ut"][0], t["end_jd_ut"][-1]
    nodes = np.arange(start, end + 1 / 1440, 1 / 1440)
    heights = height(nodes)
    for name, degrees in TWILIGHTS.items():
        found = crossings(lambda x: height(x) - degrees * DEG, start, end)
        for row in t:
            inside = [(x, up) for x, up in found if row["begin_jd_ut"] <= x < row["end_jd_ut"]]
            for field, rising in ((f"{name}_begin", True), (f"{name}_end", False)):
                mine = [x for x, up in inside if up == rising]
                if mine:
                    assert abs(row[field] - mine[0]) * 86400 < 1.0, (row["date"], field)
                    assert row[field + "_local"][:10] == row["date"]
                else:
                    assert np.isnan(row[field]) and row[field + "_local"] == "", (row["date"], field)
            day = heights[(nodes >= row["begin_jd_ut"]) & (nodes < row["end_jd_ut"])] / DEG - degrees
            state = "" if inside else "above all day" if day.min() > 0 else "below all day"
            assert row[f"{name}_state"] == state, (row["date"], name)
    words = {tuple(r[[f"{n}_state" for n in TWILIGHTS]].tolist()): r["state"] for r in t}
    for states, word in words.items():
        assert word == ("white night" if "above all day" in states else
                        "polar night" if "below all day" in states else "")


def test_twilight_states_name_the_night():
    oslo, tromso, svalbard = ((59.91 * DEG, 10.75 * DEG), (69.65 * DEG, 18.96 * DEG), (78.22 * DEG, 15.65 * DEG))
    assert syzygy.twilight("2024-06-21", 1, *oslo, zone="Europe/Oslo")[
        ["civil_state", "nautical_state", "astronomical_state", "state"]].tolist() == [
        ("", "above all day", "above all day", "white night")]
    assert syzygy.twilight("2024-06-21", 1, *tromso)["civil_state"][0] == "above all day"
    assert syzygy.twilight("2024-12-21", 1, *svalbard)[["civil_state", "state"]].tolist() == [
        ("below all day", "polar night")]
    with pytest.raises(ValueError, match="'Europe/Osl'"):
        syzygy.twilight("2024-06-21", 1, *oslo, zone="Europe/Osl")
    with pytest.raises(ValueError, match="latitude"):
        syzygy.twilight("2024-06-21", 1, 1.6, 0.0)


def almanac_rows(exe, site, start, end):
    result = subprocess.run([str(exe), "--json", "--site", site, "eclipses", start, end], capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    return [json.loads(line) for line in result.stdout.splitlines()]


def iso_jd(text):
    d, t = text.rstrip("Z").split("T")
    y, mo, dd = (int(v) for v in d.split("-"))
    h, mi, s = (float(v) for v in t.split(":"))
    return float(syzygy.julian_day(y, mo, dd + (h + (mi + s / 60) / 60) / 24))


@pytest.mark.parametrize("site", ["32.78,-96.80", "44.10,-70.20", "29.76,-95.37", "-33.87,151.21"])
def test_eclipses_seen_from_a_site_as_almanac_gives_them(almanac_exe, site):
    # Dallas and Maine (the 2024 totality's path), Houston (beside it),
    # Sydney (the Sun down); 2023 October to 2025 March: annular, total,
    # partial and lunar eclipses.
    lat, lon = (float(v) * DEG for v in site.split(","))
    start, end = 2460218.5, 2460750.5  # 2023-10-01 to 2025-03-16 UT
    rows = almanac_rows(almanac_exe, site, "2023-10-01", "2025-03-16")
    solar = syzygy.local_solar_eclipses(start, end, lat, lon, scale="ut")
    lunar = syzygy.local_lunar_eclipses(start, end, lat, lon, scale="ut")
    assert [r["event"] for r in rows].count("solar eclipse") == solar.size >= 3
    assert [r["event"] for r in rows].count("lunar eclipse") == lunar.size >= 3
    for out, contacts, event in ((solar, syzygy.SOLAR_CONTACTS, "solar eclipse"),
                                 (lunar, syzygy.LUNAR_CONTACTS, "lunar eclipse")):
        mine = [r for r in rows if r["event"] == event]
        for r, e in zip(mine, out):
            assert (r["kind"], r["visibility"]) == (e["kind"], e["visibility"])
            assert r["jde"] == pytest.approx(e["jde"], abs=1e-6)
            if event == "solar eclipse":
                assert r["local_kind"] == e["local_kind"]
                for key in ("local_magnitude", "obscuration"):
                    assert (r[key] is None and np.isnan(e[key])) or r[key] == pytest.approx(e[key], abs=6e-5)
            for c in contacts:
                if r[c] is None:
                    assert np.isnan(e[f"{c}_jd_ut"]) and e[f"{c}_local"] == ""
                    continue
                assert iso_jd(r[c]) == pytest.approx(e[f"{c}_jd_ut"], abs=0.06 / 86400)
                assert r[f"{c}_altitude"] == pytest.approx(e[f"{c}_altitude"] / DEG, abs=0.006)
                assert r[f"{c}_azimuth"] == pytest.approx(e[f"{c}_azimuth"] / DEG, abs=0.006)


def test_totality_at_dallas_against_erfa():
    # 2024 April 8: the contacts where the topocentric separation of the
    # centres equals the sum and the difference of the apparent radii, on
    # ERFA's places (the library's stated limit against DE405 is 9 s).
    lat, lon, height = 32.78 * DEG, -96.80 * DEG, 150.0
    [e] = syzygy.local_solar_eclipses(2460400.5, 2460420.5, lat, lon, height, zone="America/Chicago")
    assert (e["local_kind"], e["visibility"]) == ("total", "visible")

    def geometry(t):
        sun, gast, _ = apparent_place("sun", t)
        moon, _, _ = apparent_place("moon", t)
        here = site_vector(lat, lon, height, gast)
        s, m = sun - here, moon - here
        ds, dm = np.linalg.norm(s, axis=-1), np.linalg.norm(m, axis=-1)
        separation = np.arccos(np.clip(np.sum(s * m, axis=-1) / (ds * dm), -1, 1))
        rs = np.arcsin(np.sin(959.63 / 3600 * DEG) * AU_KM / ds)
        rm = np.arcsin(0.2725076 * EARTH_RADIUS_KM / dm)
        return separation, rs, rm

    start, end = e["c1_jd_ut"] - 0.05, e["c4_jd_ut"] + 0.05
    outer = crossings(lambda t: geometry(t)[0] - geometry(t)[1] - geometry(t)[2], start, end, step=1 / 1440)
    inner = crossings(lambda t: geometry(t)[0] - abs(geometry(t)[1] - geometry(t)[2]), start, end, step=1 / 1440)
    assert [up for _, up in outer] == [False, True] and [up for _, up in inner] == [False, True]
    for field, (t, _) in zip(("c1", "c4", "c2", "c3"), outer + inner):
        assert abs(e[f"{field}_jd_ut"] - t) * 86400 < 10, field
    p, gast, _ = apparent_place("sun", np.array([e["maximum_jd_ut"]]))
    assert e["maximum_altitude"] == pytest.approx(altitude(p, gast, lat, lon)[0], abs=0.01 * DEG)
    assert e["c2_local"].endswith("-05:00") and e["c2_local"].startswith("2024-04-08T13:40")
    assert e["obscuration"] == 1.0 and e["local_magnitude"] > 1
