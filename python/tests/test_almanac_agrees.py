"""almanac and the package give the same events over 2000-2030: the same
phases, seasons and eclipses, instant by instant and kind by kind; and the
same rising, setting and twilight per local day of a named zone."""

import json
import math
import re
import subprocess

import numpy as np
import pytest

import syzygy

FROM, TO = "2000-01-01", "2030-01-01"
JD_FROM, JD_TO = 2451544.5, 2462502.5  # the same instants, UT

ISO_UT = re.compile(r"(-?\d+)-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d(?:\.\d+)?)Z")


def almanac_json(exe, *args):
    result = subprocess.run([str(exe), "--json", *args], capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return [json.loads(line) for line in result.stdout.splitlines()]


def jd_of(ut_text):
    """Julian Day (UT) of almanac's ISO 8601 UT text."""
    y, mo, d, h, mi, s = ISO_UT.fullmatch(ut_text).groups()
    return float(syzygy.julian_day(int(y), int(mo), int(d) + (int(h) + (int(mi) + float(s) / 60) / 60) / 24))


def assert_same_instants(rows, jde, jd_ut):
    """almanac's rows and the package's instants: the TT instant as printed
    (six decimals of a day) and the UT one as printed (a tenth of a second)."""
    assert len(rows) == len(jde)
    np.testing.assert_allclose([r["jde"] for r in rows], jde, rtol=0, atol=0.6e-6)
    np.testing.assert_allclose([jd_of(r["ut"]) for r in rows], jd_ut, rtol=0, atol=0.06 / 86400)


def test_phases(almanac_exe):
    rows = almanac_json(almanac_exe, "phases", FROM, TO)
    p = syzygy.phases(JD_FROM, JD_TO, scale="ut")
    assert len(rows) > 1480
    assert [r["event"] for r in rows] == [syzygy.PHASE_NAMES[k] for k in p["phase"]]
    assert_same_instants(rows, p["jde"], p["jd_ut"])


def test_seasons(almanac_exe):
    rows = almanac_json(almanac_exe, "seasons", "2000", "2029")
    s = syzygy.seasons(2000, 2029)
    assert len(rows) == 120
    assert [r["event"] for r in rows] == [syzygy.SEASON_NAMES[k] for k in s["season"]]
    assert_same_instants(rows, s["jde"], s["jd_ut"])


def test_eclipses(almanac_exe):
    rows = almanac_json(almanac_exe, "eclipses", FROM, TO)
    e = syzygy.eclipses(JD_FROM, JD_TO, scale="ut")
    assert len(rows) > 130
    assert [(r["event"], r["kind"]) for r in rows] == [(f"{b} eclipse", k) for b, k in e[["body", "kind"]].tolist()]
    assert_same_instants(rows, e["jde"], e["jd_ut"])
    # Magnitudes as printed (four decimals), null where the package has NaN.
    printed = np.array([np.nan if r["magnitude"] is None else r["magnitude"] for r in rows])
    np.testing.assert_array_equal(np.isnan(printed), np.isnan(e["magnitude"]))
    np.testing.assert_allclose(printed, e["magnitude"], rtol=0, atol=0.6e-4)
    assert np.isfinite(e["magnitude"][e["central"]]).all()


@pytest.mark.parametrize("routine", ["phases", "eclipses"])
def test_a_given_delta_t_moves_the_ut_range_alike(almanac_exe, routine):
    # With --delta-t, almanac and the package select and date by the same TT - UT.
    rows = almanac_json(almanac_exe, "--delta-t", "1000", routine, "2024-01-01", "2025-01-01")
    out = getattr(syzygy, routine)(2460310.5, 2460676.5, scale="ut", delta_t=1000)
    assert_same_instants(rows, out["jde"], out["jd_ut"])
    np.testing.assert_allclose((out["jde"] - out["jd_ut"]) * 86400, 1000, atol=1e-4)


def assert_same_days(rows, out, keys, state_of):
    """almanac's day rows and the package's: dates, UT instants as printed,
    local times and states alike."""
    assert [r["date"] for r in rows] == out["date"].tolist()
    for r, o in zip(rows, out):
        for key in keys:
            if r[key] is None:
                assert np.isnan(o[key]) and o[key + "_local"] == "" and r["local"][key] is None
            else:
                assert jd_of(r[key]) == pytest.approx(o[key], abs=0.06 / 86400)
                assert r["local"][key] == o[key + "_local"]
        assert (r["state"] or "") == state_of(o)


@pytest.mark.parametrize("site, zone, first, days", [
    ("59.91,10.75", "Europe/Oslo", "2024-03-29", 4),  # summer time begins
    ("40.71,-74.01", "America/New_York", "2024-11-02", 3),  # and ends
    ("69.65,18.96", "Europe/Oslo", "2024-06-19", 4),  # the midnight Sun, white nights
    ("69.65,18.96", "Europe/Oslo", "2024-12-19", 3),  # the polar night
])
def test_local_days_in_a_named_zone(almanac_exe, site, zone, first, days):
    lat, lon = (float(v) * math.pi / 180 for v in site.split(","))
    to = str(np.datetime64(first) + days)
    for body in ("sun", "moon"):
        rows = almanac_json(almanac_exe, "--site", site, "--tz", zone, "rise-set", body, first, to)
        out = syzygy.rise_set_days(body, first, days, lat, lon, zone=zone)
        assert_same_days(rows, out, syzygy.RISE_SET_KINDS, lambda o: o["state"])
    rows = almanac_json(almanac_exe, "--site", site, "--tz", zone, "twilight", first, to)
    out = syzygy.twilight(first, days, lat, lon, zone=zone)
    keys = [f"{k}_{e}" for k in ("civil", "nautical", "astronomical") for e in ("begin", "end")]
    assert_same_days(rows, out, keys, lambda o: o["state"])
