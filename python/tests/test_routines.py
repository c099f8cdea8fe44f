"""The vectorised routines on published values and on broadcasting."""

import math

import numpy as np
import pytest

import syzygy

DEG = math.pi / 180
ARCSEC = DEG / 3600


def test_julian_day_and_calendar_published_dates():
    # Published examples of the calendar conversions: (year, month, day) <-> JD.
    cases = [(1957, 10, 4.81, 2436116.31), (333, 1, 27.5, 1842713.0), (2000, 1, 1.5, 2451545.0),
             (1582, 10, 4.0, 2299159.5), (1582, 10, 15.0, 2299160.5), (-584, 5, 28.63, 1507900.13)]
    y, m, d, jd = (np.array(c) for c in zip(*cases))
    np.testing.assert_allclose(syzygy.julian_day(y, m, d), jd, rtol=0, atol=1e-6)
    cal = syzygy.calendar(jd)
    np.testing.assert_array_equal(cal["year"], y)
    np.testing.assert_array_equal(cal["month"], m)
    np.testing.assert_allclose(cal["day"], d, rtol=0, atol=1e-6)
    assert cal[0][["hour", "minute"]].tolist() == (19, 26)  # 0.81 day = 19:26:24
    assert cal[0]["second"] == pytest.approx(24.0, abs=1e-3)


def test_julian_day_broadcasts_and_rejects_fractional_months():
    out = syzygy.julian_day(2024, np.array([[1], [2]]), np.array([1.0, 2.0, 3.0]))
    assert out.shape == (2, 3)
    assert out[1, 0] == 2460341.5  # 2024 February 1, 0h
    assert np.isnan(syzygy.julian_day(2024, 1.5, 1.0))
    assert syzygy.calendar(-1.0)["year"] == -1 and np.isnan(syzygy.calendar(-1.0)["day"])


def test_delta_t_observed_values():
    # TT - UT from the observed table: 1900 -2.8 s, 1950 29.1 s, 1990 56.9 s.
    jd = syzygy.julian_day(np.array([1900, 1950, 1990]), 1, 1.0)
    np.testing.assert_allclose(syzygy.delta_t(jd), [-2.8, 29.1, 56.9], atol=0.6)


def test_moon_position_worked_example():
    # 1992 April 12, 0h TT: longitude 133.162655 deg (mean equinox of date),
    # latitude -3.229126 deg, distance 368409.7 km.
    m = syzygy.moon_position(np.array([-0.077221081451, -0.077221081451]))
    assert m.shape == (2,)
    assert m[0]["longitude"] == pytest.approx(133.162655 * DEG, abs=0.05 * ARCSEC)
    assert m[0]["latitude"] == pytest.approx(-3.229126 * DEG, abs=0.05 * ARCSEC)
    assert m[0]["radius"] == pytest.approx(368409.7, abs=0.1)


def test_nutation_worked_example():
    # 1987 April 10, 0h TT: dpsi -3.788", deps +9.443".
    n = syzygy.nutation(-0.127296372348)
    assert n["dpsi"] == pytest.approx(-3.788 * ARCSEC, abs=0.001 * ARCSEC)
    assert n["deps"] == pytest.approx(9.443 * ARCSEC, abs=0.001 * ARCSEC)


def test_planet_terms_heliocentric(tmp_path):
    terms = syzygy.PlanetTerms.load()
    # Venus, 1992 December 20, 0h TT, from the complete series: L 26.11412 deg
    # (then -0.09033" to FK5), B -2.62060 deg, R 0.724602 AU. Slots along the
    # array switch between Venus (2) and the Earth (3) and back.
    t = -0.070321697467
    h = terms.heliocentric(np.array([2, 3, 2, 9]), t)
    assert h[0]["longitude"] == pytest.approx(26.11412 * DEG - 0.09033 * ARCSEC, abs=0.00001 * DEG)
    assert h[0]["latitude"] == pytest.approx(-2.62060 * DEG, abs=0.00001 * DEG)
    assert h[0]["radius"] == pytest.approx(0.724602, abs=1e-6)
    assert h[2].tolist() == h[0].tolist()
    assert h[1]["radius"] == pytest.approx(0.98, abs=0.005)  # the Earth near perihelion
    assert all(np.isnan(h[3][f]) for f in ("longitude", "latitude", "radius"))  # no slot 9
    with pytest.raises(syzygy.TermsError, match=str(tmp_path)):
        syzygy.PlanetTerms.load(tmp_path)


def test_sun_apparent_worked_example():
    # 1992 October 13, 0h TD: apparent RA 13h 13m 31.4s (198.38083 deg), Dec
    # -7 deg 47' 6" (-7.78507 deg). Given here at 0h UT at the geocentre's
    # nadir point (latitude 0, longitude 0): Delta-T (59 s) and parallax move the
    # place by less than 10 arcsec.
    s = syzygy.sun_apparent(2448908.5)
    assert s["right_ascension"] == pytest.approx(198.38083 * DEG, abs=10 * ARCSEC)
    assert s["declination"] == pytest.approx(-7.78507 * DEG, abs=10 * ARCSEC)
    # At local noon at longitude 0 the Sun is near the meridian (azimuth near 0 from the south).
    noon = syzygy.sun_apparent(2448908.5 + np.array([0.5, 0.0]), 45 * DEG, 0.0)
    assert abs(noon[0]["azimuth"]) < 5 * DEG
    assert noon[0]["altitude"] == pytest.approx((90 - 45 - 7.9) * DEG, abs=0.3 * DEG)
    assert noon[1]["altitude"] < 0


def test_phases_published_and_in_sequence():
    # New moon of 1977 February 18, 3h 37m 42s TD: JDE 2443192.65118, to the
    # phase series' accuracy (some seconds).
    p = syzygy.phases(2443190.0, 2443200.0)
    assert p["phase"].tolist() == [0]
    assert p["jde"][0] == pytest.approx(2443192.65118, abs=20 / 86400)
    # A whole year: each phase once per lunation, in order, no repeats or gaps.
    year = syzygy.phases(2460310.5, 2460676.5)
    assert np.all(np.diff(year["jde"]) > 6) and np.all(np.diff(year["jde"]) < 9)
    assert np.all((np.diff(year["phase"]) % 4) == 1)
    assert syzygy.phases(10.0, 5.0).size == 0


def test_phase_ranges_select_on_their_own_time_scale():
    # The new moon of 1977 February 18 is at JDE 2443192.65118, some 48 s of
    # Delta-T later in TT than in UT: a range ending 30 s before its TT
    # instant holds it in UT and not in TT; one starting there, the reverse.
    jde = syzygy.phases(2443190.0, 2443200.0)["jde"][0]
    end = start = jde - 30 / 86400
    assert syzygy.phases(jde - 5, end).size == 0
    [p] = syzygy.phases(jde - 5, end, scale="ut")
    assert p["jde"] == jde
    assert (p["jde"] - p["jd_ut"]) * 86400 == pytest.approx(syzygy.delta_t(p["jd_ut"]), abs=0.01)
    assert syzygy.phases(start, jde + 1).size == 1 and syzygy.phases(start, jde + 1, scale="ut").size == 0
    # A range searched in spans of ten years joins them without a seam: 2000
    # years hold every lunation once.
    long = syzygy.phases(2451545.0, 2451545.0 + 730485.0)
    assert np.all(np.diff(long["jde"]) > 6) and np.all(np.diff(long["jde"]) < 9)
    assert np.all((np.diff(long["phase"]) % 4) == 1)


def test_seasons_published():
    # June solstice 1962: JDE 2437837.39245.
    s = syzygy.seasons(1961, 1963)
    assert s.size == 12
    assert s[5][["year", "season"]].tolist() == (1962, 1)
    assert s[5]["jde"] == pytest.approx(2437837.39245, abs=1e-5)
    assert np.all(np.diff(s["jde"]) > 85)
    assert s["year"].tolist() == [1961] * 4 + [1962] * 4 + [1963] * 4
    # Far from the present the March equinox wanders across the calendar's
    # New Year; the years are still each routine's own.
    far = syzygy.seasons(-4000, -3990)
    assert far.size == 44 and np.all(np.diff(far["jde"]) > 85) and far["season"][0] == 0
    for years in ((-15001, -14990), (19990, 20001), (1e6, 1e6)):  # the series' polynomials run away
        with pytest.raises(ValueError, match="beyond -15000..20000"):
            syzygy.seasons(*years)


def test_eclipses_of_2024_and_2025():
    # Kinds named as almanac prints them; magnitudes as almanac gives them,
    # against the published ones: central solar eclipses from the Moon's and
    # the Sun's apparent diameters, within 0.003.
    e = syzygy.eclipses(2460310.5, 2461041.5)  # 2024 January 1 to 2026 January 1
    rows = [(round(float(r["jde"]), 1), str(r["body"]), str(r["kind"]), bool(r["central"])) for r in e]
    assert rows == [
        (2460394.8, "lunar", "penumbral", False),  # 2024 March 25
        (2460409.3, "solar", "total", True),  # 2024 April 8
        (2460571.6, "lunar", "partial", False),  # 2024 September 18
        (2460586.3, "solar", "annular", True),  # 2024 October 2
        (2460748.8, "lunar", "total", False),  # 2025 March 14
        (2460764.0, "solar", "partial", False),  # 2025 March 29
        (2460926.3, "lunar", "total", False),  # 2025 September 7
        (2460940.3, "solar", "partial", False),  # 2025 September 21
    ]
    np.testing.assert_allclose(e["magnitude"], [0.956, 1.0566, 0.085, 0.9326, 1.178, 0.938, 1.362, 0.855], atol=0.01)
    assert abs(e["magnitude"][1] - 1.0566) < 0.003 and abs(e["magnitude"][3] - 0.9326) < 0.003
    total = e[4]  # 2025 March 14: totality 65 min, the partial phase 218 min
    assert total["semiduration_total"] * 24 * 60 == pytest.approx(65 / 2, abs=1.5)
    assert total["semiduration_partial"] * 24 * 60 == pytest.approx(218 / 2, abs=2)
    assert np.isnan(e[2]["semiduration_total"]) and np.isnan(e[1]["semiduration_partial"])
    # Every lunar eclipse of two millennia gets its semidurations from the
    # published routine: the partial (or penumbral) phase always, totality
    # for the total ones only.
    lunar = syzygy.eclipses(2086302.5, 2816787.5, "lunar")  # 1000 to 3000
    is_total = lunar["kind"] == "total"
    assert lunar.size > 4000 and np.isfinite(lunar["semiduration_partial"]).all()
    assert np.isfinite(lunar["semiduration_total"][is_total]).all() and np.isnan(lunar["semiduration_total"][~is_total]).all()
    # UT is TT less the library's Delta-T (some 69 s).
    np.testing.assert_allclose((e["jde"] - e["jd_ut"]) * 86400, syzygy.delta_t(e["jd_ut"]), atol=0.01)
    assert syzygy.eclipses(2460310.5, 2461041.5, "solar")["jde"].tolist() == e["jde"][e["body"] == "solar"].tolist()
    with pytest.raises(ValueError, match="body"):
        syzygy.eclipses(0, 1, "moon")
    with pytest.raises(ValueError, match="scale"):
        syzygy.eclipses(0, 1, scale="tdb")


def test_non_central_total_and_annular_eclipses_have_no_magnitude():
    # 2014 April 29: non-central annular; 2043 April 9: non-central total.
    e = syzygy.eclipses(2456776.0, 2456777.5, "solar")
    assert e[["kind", "central"]].tolist() == [("annular", False)] and np.isnan(e["magnitude"][0])
    e = syzygy.eclipses(2467348.5, 2467349.5, "solar")
    assert e[["kind", "central"]].tolist() == [("total", False)] and np.isnan(e["magnitude"][0])


def test_rise_transit_set_worked_example():
    # Venus at Boston, 1988 March 20: rising 0.51766, transit 0.81980, setting
    # 0.12130 of the day after 0h UT; a second site row near the pole never sets.
    t0 = (syzygy.julian_day(1988, 3, 20.0) - 2451545.0) / 36525
    ra = np.array([40.68021, 41.73129, 42.78204]) * DEG
    dec = np.array([18.04761, 18.44092, 18.82742]) * DEG
    r = syzygy.rise_transit_set(t0, 56, ra[0], dec[0], ra[1], dec[1], ra[2], dec[2], -0.5667 * DEG,
                                (71 + 5 / 60) * DEG, np.array([42 + 20 / 60, 85.0]) * DEG)
    assert r.shape == (2,)
    assert r[0]["flags"] == 0
    np.testing.assert_allclose([r[0][k] / (2 * math.pi) for k in ("rise", "transit", "set")],
                               [0.51766, 0.81980, 0.12130], atol=0.5e-5)
    assert r[1]["flags"] & 16
