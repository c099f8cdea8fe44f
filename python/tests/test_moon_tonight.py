"""The Moon as a person sees it: phase names over a lunation against the
published phase instants, and the illuminated fraction, elongation and
distance against ERFA's Moon and Sun."""

import math

import erfa
import numpy as np
import pytest

import syzygy

DEG = math.pi / 180
C_AU_PER_DAY = 173.1446326846693
AU_KM = 149597870.7

# The principal phases of 2024 April, as published (UT, to the minute).
PRINCIPAL = [("new moon", "2024-04-08T18:21"), ("first quarter", "2024-04-15T19:13"),
             ("full moon", "2024-04-23T23:49"), ("last quarter", "2024-05-01T11:27"),
             ("new moon", "2024-05-08T03:22")]
BETWEEN = ["waxing crescent", "waxing gibbous", "waning gibbous", "waning crescent"]


def jd(iso):
    d, t = iso.split("T")
    y, mo, dd = (int(v) for v in d.split("-"))
    h, mi = (int(v) for v in t.split(":"))
    return float(syzygy.julian_day(y, mo, dd + (h + mi / 60) / 24))


def test_phase_names_over_a_lunation():
    instants = np.array([jd(t) for _, t in PRINCIPAL])
    hour = 1 / 24
    # Each principal phase is named for 12 hours either side of its instant;
    # the crescent and gibbous names between, by the last principal passed.
    at = np.concatenate([instants[:4] - 11.5 * hour, instants[:4] + 11.5 * hour, instants[:4] + 12.5 * hour,
                         instants[1:] - 12.5 * hour])
    m = syzygy.moon_tonight(at)
    names = [n for n, _ in PRINCIPAL]
    assert m["phase"].tolist() == names[:4] + names[:4] + BETWEEN + BETWEEN
    # The next principal phase and its instant, to the published minute.
    just_before = syzygy.moon_tonight(instants - 0.5 * hour)
    assert just_before["next_principal"].tolist() == names
    np.testing.assert_allclose(just_before["next_principal_jd_ut"], instants, rtol=0, atol=1 / 1440)
    # The age counts from the last new moon.
    mid = syzygy.moon_tonight(instants[0] + 10)
    assert mid["previous_new_moon_jd_ut"] == pytest.approx(instants[0], abs=1 / 1440)
    assert mid["age_days"] == pytest.approx(instants[0] + 10 - mid["previous_new_moon_jd_ut"], abs=1e-6)


def test_against_erfa():
    t = 2460400.5 + np.linspace(0, 29.5, 12)  # across 2024 April
    m = syzygy.moon_tonight(t)
    tt = t + syzygy.delta_t(t) / 86400 - 2400000.5
    pvh, pvb = erfa.epv00(2400000.5, tt)
    geometric = -pvh["p"] * AU_KM
    v = pvb["v"] / C_AU_PER_DAY
    dist = np.linalg.norm(geometric, axis=-1)
    sun = erfa.ab(geometric / dist[:, None], v, dist / AU_KM, np.sqrt(1 - np.sum(v * v, axis=-1))) * dist[:, None]
    moon = erfa.moon98(2400000.5, tt)["p"] * AU_KM
    # The elongation between the apparent places; the phase angle (Sun-Moon-
    # Earth) from the geometric ones.
    elongation = erfa.sepp(sun, moon)
    phase_angle = erfa.sepp(geometric - moon, -moon)
    np.testing.assert_allclose(m["elongation"], elongation, rtol=0, atol=0.001 * DEG)
    np.testing.assert_allclose(m["illuminated"], (1 + np.cos(phase_angle)) / 2, rtol=0, atol=1e-5)
    np.testing.assert_allclose(m["distance_km"], np.linalg.norm(moon, axis=-1), rtol=0, atol=1.0)
    np.testing.assert_allclose(m["apparent_diameter"], 2 * np.arcsin(1737.4 / m["distance_km"]), rtol=1e-6)


def test_broadcasts_and_gives_nan_for_a_time_that_is_not_finite():
    m = syzygy.moon_tonight(np.array([[2460400.5], [np.nan]]), delta_t=[69.0, 1000.0])
    assert m.shape == (2, 2)
    assert m["phase"][1].tolist() == ["", ""] and np.isnan(m["illuminated"][1]).all()
    # Delta-T moves the places: 931 s of it is some 0.13 degree of the Moon's motion.
    assert abs(m["elongation"][0, 1] - m["elongation"][0, 0]) == pytest.approx(0.13 * DEG, abs=0.03 * DEG)
