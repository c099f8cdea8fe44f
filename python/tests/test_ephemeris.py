"""syzygy.Ephemeris: a JPL kernel in place of the planetary series, on the
DE405 excerpt of the tests (2023-12-25 to 2024-02-27 TDB)."""

import os
import subprocess

import numpy as np
import pytest

import syzygy

NYSE_SITE = (40.4251, 74.0021, -5.0)
ARCSEC = np.radians(1 / 3600)


@pytest.fixture(scope="module")
def kernel_path(source_dir):
    return source_dir / "syzygy" / "ephem" / "testdata" / "de405-2024-01.bsp"


@pytest.fixture(scope="module")
def kernel(kernel_path):
    return syzygy.Ephemeris.load(kernel_path)


def test_gravity_force_equals_the_program_on_the_kernel(tmp_path, gravity_exe, kernel, kernel_path):
    # The program's --ephemeris report, printed %g, from the same values.
    data = tmp_path / "data.txt"
    lines = ["Lat 40.4251 Lon 74.0021 TZ -5 NYSE", "Date Hour Extra"]
    lines += [f"202401{d:02d} {h:.2f} {e}" for d in range(2, 29, 3) for h, e in ((9.3, 0), (16.0, 2.5))]
    data.write_text("\n".join(lines) + "\n")
    report = tmp_path / "report.txt"
    subprocess.run([str(gravity_exe), "--quiet", "--ephemeris", str(kernel_path), str(data), str(report)],
                   check=True, cwd=tmp_path)
    expected = syzygy.read_report(report)
    r = syzygy.read_data_file(data).records
    force = syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"], *NYSE_SITE, terms=kernel)
    assert force.size == expected.size == 18
    for name in syzygy.FORCE_FIELDS:
        printed = np.array([float("%g" % v) for v in force[name]])
        np.testing.assert_array_equal(printed, expected[name], err_msg=name)
    # Against the series: the places differ by Delta-T and the series' errors,
    # some 3" in the Sun's direction (2e-5 of the total's size).
    series = syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"], *NYSE_SITE)
    assert np.all(np.abs(force["magnitude"] / series["magnitude"] - 1) < 2e-6)
    for name in ("x", "y", "z"):
        assert np.all(np.abs(force[name] - series[name]) < 2.5e-5 * series["magnitude"]), name


def test_sun_apparent_on_the_kernel_agrees_with_the_series(kernel):
    jd = 2460310.5 + np.arange(0, 50, 0.37)
    lat, lon_west, height = np.radians(-33.87), np.radians(-151.21), 40.0
    a = syzygy.sun_apparent(jd, lat, lon_west, height, terms=kernel)
    b = syzygy.sun_apparent(jd, lat, lon_west, height)
    # The series are read at TT = UT: Delta-T's 69 s is 2.8" of the Sun's motion.
    dra = np.remainder(a["right_ascension"] - b["right_ascension"] + np.pi, 2 * np.pi) - np.pi
    assert np.max(np.abs(dra * np.cos(b["declination"]))) < 5 * ARCSEC
    assert np.max(np.abs(a["declination"] - b["declination"])) < 5 * ARCSEC
    assert np.max(np.abs(a["altitude"] - b["altitude"])) < 5 * ARCSEC
    daz = np.remainder(a["azimuth"] - b["azimuth"] + np.pi, 2 * np.pi) - np.pi  # both from the south
    assert np.max(np.abs(daz * np.cos(b["altitude"]))) < 5 * ARCSEC


def test_a_planet_terms_value_serves_as_terms():
    terms = syzygy.PlanetTerms.load()
    a = syzygy.gravity_force(20240102, 16.0, 0.0, *NYSE_SITE, terms=terms)
    b = syzygy.gravity_force(20240102, 16.0, 0.0, *NYSE_SITE)
    assert a.tolist() == b.tolist()


def test_instants_outside_the_kernel_are_named(kernel):
    with pytest.raises(syzygy.EphemerisError) as e:
        syzygy.gravity_force([20240110, 20240301, 20240302], 16.0, 0.0, *NYSE_SITE, terms=kernel)
    message = str(e.value)
    assert message.startswith("syzygy.gravity_force: element 1: the Moon at 2024-03-01T21:00:00.0Z: "), message
    assert "de405-2024-01.bsp" in message and "covers it from 2023-12-26T00:00:00.0 TDB" in message
    with pytest.raises(syzygy.EphemerisError, match=r"sun_apparent: element 0: .*de405-2024-01\.bsp"):
        syzygy.sun_apparent(2451545.0, terms=kernel)
    # Invalid records stay NaN rows, as with the series.
    f = syzygy.gravity_force([20240110, 20240231], 16.0, 0.0, *NYSE_SITE, terms=kernel)
    assert np.isfinite(f["magnitude"][0]) and np.isnan(f["magnitude"][1])


def test_missing_and_hostile_kernels_are_refused(tmp_path, kernel_path):
    missing = tmp_path / "missing.bsp"
    with pytest.raises(FileNotFoundError) as e:
        syzygy.Ephemeris.load(missing)
    assert e.value.filename == str(missing)
    good = kernel_path.read_bytes()
    rng = np.random.default_rng(25)
    hostile = {
        "empty.bsp": b"",
        "random.bsp": rng.integers(0, 256, 4096, dtype=np.uint8).tobytes(),
        "truncated.bsp": good[: len(good) // 2],
        "header-only.bsp": good[:1024],
    }
    for name, data in hostile.items():
        path = tmp_path / name
        path.write_bytes(data)
        with pytest.raises(syzygy.EphemerisError) as e:
            syzygy.Ephemeris.load(path)
        assert str(path) in str(e.value), name
    folder = tmp_path / "folder.bsp"
    folder.mkdir()
    with pytest.raises(syzygy.EphemerisError, match="folder.bsp"):
        syzygy.Ephemeris.load(folder)


def test_tidal_acceleration_on_the_kernel(kernel):
    # Against the series' tide: the lunar theory's 0.08 nm/s^2 at most.
    jd = 2460310.5 + np.arange(0, 50, 0.29)
    a = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0, terms=kernel)
    b = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0)
    np.testing.assert_array_equal(a["jde"], b["jde"])
    for name in ("up_nm_s2", "north_nm_s2", "east_nm_s2", "sun_up_nm_s2", "moon_up_nm_s2"):
        assert np.max(np.abs(a[name] - b[name])) < 0.2, name
    with pytest.raises(syzygy.EphemerisError, match="tidal_acceleration: element 1: "):
        syzygy.tidal_acceleration([2460320.5, 2451545.0], 0.7, -1.3, terms=kernel)


def test_the_kernel_names_its_file_and_span(kernel):
    assert kernel.path.endswith("de405-2024-01.bsp")
    first, last = kernel.span()
    assert first == 2460304.5 and last == 2460368.5


def test_the_searches_run_on_the_kernel(kernel):
    # January 2024 at Oslo and Tromso (polar night): the kernel's events and
    # states against the series', which they match within the series' errors
    # (the Sun's places 0.1", the Moon's 11": seconds of time).
    for lat, lon, zone in ((59.91, 10.75, "Europe/Oslo"), (69.65, 18.96, "Europe/Oslo")):
        site = np.radians(lat), np.radians(lon)
        for body, tolerance_s in (("sun", 2.0), ("moon", 30.0)):
            a = syzygy.rise_set_events(body, 2460315.5, 2460330.5, *site, terms=kernel)
            b = syzygy.rise_set_events(body, 2460315.5, 2460330.5, *site)
            assert a["kind"].tolist() == b["kind"].tolist(), (lat, body)
            assert np.max(np.abs(a["jd_ut"] - b["jd_ut"])) * 86400 < tolerance_s, (lat, body)
            days_a = syzygy.rise_set_days(body, "2024-01-05", 10, *site, zone=zone, terms=kernel)
            days_b = syzygy.rise_set_days(body, "2024-01-05", 10, *site, zone=zone)
            assert days_a["state"].tolist() == days_b["state"].tolist(), (lat, body)
        t_a = syzygy.twilight("2024-01-05", 10, *site, zone=zone, terms=kernel)
        t_b = syzygy.twilight("2024-01-05", 10, *site, zone=zone)
        for field in ("civil_begin", "nautical_end", "astronomical_begin"):
            same = np.isnan(t_a[field]) == np.isnan(t_b[field])
            assert same.all(), (lat, field)
            ok = ~np.isnan(t_a[field])
            assert np.all(np.abs(t_a[field][ok] - t_b[field][ok]) * 86400 < 2.0), (lat, field)
    # No eclipse in the kernel's span; a range beyond it names the kernel.
    assert syzygy.local_solar_eclipses(2460315.5, 2460330.5, *np.radians((59.91, 10.75)), terms=kernel).size == 0
    with pytest.raises(syzygy.EphemerisError, match=r"de405-2024-01\.bsp"):
        syzygy.rise_set_events("sun", 2460400.5, 2460401.5, *np.radians((59.91, 10.75)), terms=kernel)
    with pytest.raises(syzygy.EphemerisError, match=r"de405-2024-01\.bsp"):
        syzygy.local_solar_eclipses(2460400.5, 2460420.5, *np.radians((32.78, -96.80)), scale="ut", terms=kernel)


def test_moon_tonight_on_the_kernel(kernel):
    # Instants whose last new moon (2024-01-11) and next principal phase the
    # DE405 excerpt covers; against the series, within the series' errors.
    jd = np.array([2460322.5, 2460325.25])
    a = syzygy.moon_tonight(jd, terms=kernel)
    b = syzygy.moon_tonight(jd)
    assert a["phase"].tolist() == b["phase"].tolist()
    assert np.max(np.abs(a["illuminated"] - b["illuminated"])) < 1e-3
    assert np.max(np.abs(np.degrees(a["elongation"] - b["elongation"]))) < 0.01
    assert np.max(np.abs(a["distance_km"] - b["distance_km"])) < 10
    with pytest.raises(syzygy.EphemerisError, match=r"moon_tonight: element 1: .*de405-2024-01\.bsp"):
        syzygy.moon_tonight([2460322.5, 2460370.5], terms=kernel)


def test_a_sky_serves_as_terms_and_says_where_each_body_comes_from(kernel):
    # A Sky of the kernel gives what the Ephemeris gives; one of the terms
    # what the default gives; one of both takes every body of DE405 from the
    # kernel.
    series, on_kernel = syzygy.Sky(syzygy.PlanetTerms.load()), syzygy.Sky(kernel=kernel)
    both = syzygy.Sky(syzygy.PlanetTerms.load(), kernel)
    assert [series.source(b) for b in ("sun", "moon", "pluto")] == ["series"] * 3
    assert [both.source(b) for b in ("sun", "moon", "pluto")] == ["kernel"] * 3
    lo, hi = on_kernel.span("moon")
    assert lo <= 2460305.0 and hi >= 2460367.0
    assert series.span("pluto")[1] - series.span("pluto")[0] > 365 * 214
    jd = 2460310.5 + np.arange(0, 40, 1.3)
    for sky, same in ((on_kernel, kernel), (series, None), (both, kernel)):
        a = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0, terms=sky)
        b = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0, terms=same)
        assert a.tolist() == b.tolist(), sky
        after_new_moon = 2460323.5 + np.arange(0, 10, 1.3)  # the kernel holds the last one (January 11)
        m = syzygy.moon_tonight(after_new_moon, terms=sky)
        assert m.tolist() == syzygy.moon_tonight(after_new_moon, terms=same).tolist(), sky
    with pytest.raises(ValueError, match="not a body"):
        series.source("earth")
