"""Rising, transit and setting over a range and per local day, against ERFA's
places with a root finder of the test's own, in the library's convention
(geocentric apparent place, standard altitudes, transit at hour angle 0)."""

import math

import erfa
import numpy as np
import pytest

import syzygy
from erfa_sky import DEG, altitude, apparent_place, crossings


def reference_events(body, latitude, longitude, start, end):
    """(jd_ut, kind) of every rising, transit and setting in [start, end) on
    ERFA's places, in the library's convention."""
    def height(t):
        p, gast, h0 = apparent_place(body, t)
        return altitude(p, gast, latitude, longitude) - h0

    def hour_angle(t):
        p, gast, _ = apparent_place(body, t)
        ra, _ = erfa.c2s(p)
        return np.remainder(gast + longitude - ra + math.pi, 2 * math.pi) - math.pi

    found = [(t, "rise" if up else "set") for t, up in crossings(height, start, end)]
    found += [(t, "transit") for t, up in crossings(hour_angle, start, end) if up]
    return sorted(found)


SITES = {  # latitude, longitude (degrees, east positive)
    "Oslo": (59.91, 10.75),
    "Sydney": (-33.87, 151.21),
    "Pago Pago": (-14.28, -170.70),
    "Anchorage": (61.22, -149.90),
}


@pytest.mark.parametrize("body, tolerance_s", [("sun", 1.0), ("moon", 5.0)])
@pytest.mark.parametrize("site", sorted(SITES))
def test_events_agree_with_erfa(body, tolerance_s, site):
    lat, lon = (v * DEG for v in SITES[site])
    start, end = 2460400.5, 2460412.5  # 2024 March 31 to April 12, 0h UT
    e = syzygy.rise_set_events(body, start, end, lat, lon)
    ref = reference_events(body, lat, lon, start, end)
    assert e["kind"].tolist() == [k for _, k in ref]
    np.testing.assert_allclose(e["jd_ut"], [t for t, _ in ref], rtol=0, atol=tolerance_s / 86400)
    assert np.all(np.diff(e["jd_ut"]) > 0)


def test_a_long_range_is_the_same_as_its_parts():
    # Searched a year at a time: the seams of a three-year range lose or
    # repeat no event, and every event comes out as from shorter searches.
    lat, lon = -33.87 * DEG, 151.21 * DEG
    start = 2460310.5
    whole = syzygy.rise_set_events("moon", start, start + 1100, lat, lon)
    parts = [syzygy.rise_set_events("moon", a, b, lat, lon)
             for a, b in ((start, start + 300), (start + 300, start + 700), (start + 700, start + 1100))]
    joined = np.concatenate(parts)
    assert whole["kind"].tolist() == joined["kind"].tolist()
    np.testing.assert_allclose(whole["jd_ut"], joined["jd_ut"], rtol=0, atol=0.1 / 86400)  # as refined


def utc(iso):
    """Julian Day of an ISO 8601 UT instant "YYYY-MM-DDThh:mm:ss"."""
    d, t = iso.split("T")
    y, mo, dd = (int(v) for v in d.split("-"))
    h, mi, s = (float(v) for v in t.split(":"))
    return float(syzygy.julian_day(y, mo, dd + (h + (mi + s / 60) / 60) / 24))


@pytest.mark.parametrize("zone, first, lengths", [
    ("America/New_York", "2024-03-09", [24, 23, 24]),  # daylight saving begins on the 10th
    ("America/New_York", "2024-11-02", [24, 25, 24]),  # and ends on November 3
    ("Australia/Sydney", "2024-04-06", [24, 25, 24]),  # ends on April 7
    ("Australia/Sydney", "2024-10-05", [24, 23, 24]),  # begins on October 6
])
def test_local_days_follow_daylight_saving(zone, first, lengths):
    lat, lon = (40.71 * DEG, -74.01 * DEG) if "New_York" in zone else (-33.87 * DEG, 151.21 * DEG)
    for body in ("sun", "moon"):
        d = syzygy.rise_set_days(body, first, 3, lat, lon, zone=zone)
        np.testing.assert_allclose((d["end_jd_ut"] - d["begin_jd_ut"]) * 24, lengths, atol=1e-6)
        assert np.all(d["end_jd_ut"][:-1] == d["begin_jd_ut"][1:])
        # Each day holds the first of each kind of the events of its local day.
        events = syzygy.rise_set_events(body, d["begin_jd_ut"][0], d["end_jd_ut"][-1], lat, lon, zone=zone)
        for row in d:
            assert syzygy.local_time(row["begin_jd_ut"], zone).item()[:10] == row["date"]
            for kind in syzygy.RISE_SET_KINDS:
                mine = events[(events["kind"] == kind) & (events["jd_ut"] >= row["begin_jd_ut"])
                              & (events["jd_ut"] < row["end_jd_ut"])]
                if mine.size:
                    assert row[kind] == mine["jd_ut"][0] and row[kind + "_local"] == mine["local"][0]
                    assert row[kind + "_local"][:10] == row["date"]
                else:
                    assert np.isnan(row[kind]) and row[kind + "_local"] == ""


def test_a_date_the_zone_skipped_has_no_row():
    # Samoa moved across the date line: Pacific/Apia has no 2011-12-30.
    apia = -13.83 * DEG, -171.76 * DEG
    for call in (syzygy.rise_set_days, lambda *a, **k: syzygy.twilight(*a[1:], **k)):
        d = call("sun", "2011-12-29", 3, *apia, zone="Pacific/Apia")
        assert d["date"].tolist() == ["2011-12-29", "2011-12-31"]
        assert d["end_jd_ut"][0] == d["begin_jd_ut"][1]
        # days counts dates, the skipped one too.
        assert call("sun", "2011-12-30", 2, *apia, zone="Pacific/Apia")["date"].tolist() == ["2011-12-31"]


def test_an_event_belongs_to_the_local_day_of_its_local_time():
    # Washington, 2024 August 17: the Sun sets at 23:59:26 UT, in the local
    # day of the 17th both at UT-5 and in New York's summer time (UT-4).
    site = 38.89 * DEG, -77.04 * DEG
    for zone, local, offset in (("-5", "2024-08-17T18:59:2", "-05:00"),
                                ("America/New_York", "2024-08-17T19:59:2", "-04:00")):
        d = syzygy.rise_set_days("sun", "2024-08-16", 3, *site, zone=zone)
        set_local = d["set_local"].tolist()[1]
        assert set_local.startswith(local) and set_local.endswith(offset)
        assert abs(d["set"][1] - utc("2024-08-17T23:59:26")) < 1 / 86400
        assert d["date"].tolist() == ["2024-08-16", "2024-08-17", "2024-08-18"]


def test_a_day_without_rising_or_setting_has_a_state():
    # Tromso: the midnight Sun from about May 20 to July 22, the polar night
    # from about November 27 to January 15; the days' states against ERFA's
    # Sun at its lowest and highest each local day (places every hour,
    # interpolated to every minute).
    lat, lon = 69.65 * DEG, 18.96 * DEG
    for first, days in (("2024-05-10", 80), ("2024-11-20", 60)):
        d = syzygy.rise_set_days("sun", first, days, lat, lon, zone="Europe/Oslo")
        nodes = np.arange(d["begin_jd_ut"][0] - 1 / 24, d["end_jd_ut"][-1] + 2 / 24, 1 / 24)
        p, gast, h0 = apparent_place("sun", nodes)
        ra, dec = erfa.c2s(p)
        ha = np.unwrap(gast + lon - ra)
        expected = []
        for row in d:
            t = np.arange(row["begin_jd_ut"], row["end_jd_ut"], 1 / 1440)
            de = np.interp(t, nodes, dec)
            alt = np.arcsin(np.sin(lat) * np.sin(de) + np.cos(lat) * np.cos(de) * np.cos(np.interp(t, nodes, ha)))
            alt -= np.interp(t, nodes, h0)
            expected.append("up all day" if alt.min() > 0 else "down all day" if alt.max() < 0 else "")
        assert d["state"].tolist() == expected
        assert {"up all day", "down all day"} & set(expected)
        no_event = d["state"] != ""
        assert np.all(np.isnan(d["rise"][no_event]) & np.isnan(d["set"][no_event]))
        assert np.all(np.isfinite(d["transit"][no_event]))  # it still culminates


@pytest.mark.parametrize("call, message", [
    (lambda: syzygy.rise_set_events("sun", 0, 1, 0.5, 0.1, zone="Mars/Olympus_Mons"), "Mars/Olympus_Mons"),
    (lambda: syzygy.rise_set_days("sun", "2024-01-01", 2, 0.5, 0.1, zone="Europe/Atlantis"), "Europe/Atlantis"),
    (lambda: syzygy.rise_set_days("sun", "2024-01-01", 2, 0.5, 0.1, zone="+15"), "'\\+15'"),
    (lambda: syzygy.local_time(2460400.5, "Nowhere"), "'Nowhere'"),
    (lambda: syzygy.rise_set_events("earth", 0, 1, 0.5, 0.1), "'earth' is not a body"),
    (lambda: syzygy.rise_set_events("sun", 2460400.5, 2460401.5, 2.0, 0.1), "latitude"),
    (lambda: syzygy.rise_set_events("sun", 2460400.5, 2460400.5 + 146101, 0.5, 0.1), "400 years"),
    (lambda: syzygy.rise_set_events("pluto", 2488000.5, 2488100.5, 0.5, 0.1), "Pluto"),
    (lambda: syzygy.rise_set_days("sun", "2023-02-29", 1, 0.5, 0.1), "2023-2-29 is not a date"),
    (lambda: syzygy.twilight("1582-10-10", 1, 0.5, 0.1), "1582-10-10 is not a date"),
    (lambda: syzygy.rise_set_days("sun", "29/02/2024", 1, 0.5, 0.1), "YYYY-MM-DD"),
    (lambda: syzygy.rise_set_days("sun", "2024-01-01", 0, 0.5, 0.1), "days"),
    (lambda: syzygy.rise_set_days("sun", "2024-01-01", 146101, 0.5, 0.1), "days"),
    (lambda: syzygy.twilight("2024-01-01", 2.5, 0.5, 0.1), "days"),
])
def test_bad_arguments_are_named(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_local_time_across_a_change_of_daylight_saving():
    # New York springs forward at 2024-03-10 07:00 UT.
    jd = utc("2024-03-10T07:00:00") + np.array([[-1], [0]]) / 86400
    out = syzygy.local_time(jd, "America/New_York")
    assert out.shape == (2, 1)
    assert out.ravel().tolist() == ["2024-03-10T01:59:59-05:00", "2024-03-10T03:00:00-04:00"]
    assert syzygy.local_time([np.nan, utc("2024-03-10T07:00:00")], "+5.5").tolist() == [
        "", "2024-03-10T12:30:00+05:30"]
