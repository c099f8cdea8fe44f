"""Answers given whole or refused: local-time text never cut to a fixed width
(negative years, offsets to the second), and the tide NaN for a height no site
has. Offsets from Python's zoneinfo: before a zone's first change, its local
mean time, the same for every earlier year."""

import datetime
import math
import zoneinfo

import numpy as np
import pytest

import syzygy


def iso_offset(offset: datetime.timedelta) -> str:
    """"+HH:MM", or "+HH:MM:SS" for an offset with seconds."""
    s = int(offset.total_seconds())
    sign, s = ("-" if s < 0 else "+"), abs(s)
    text = f"{sign}{s // 3600:02d}:{s // 60 % 60:02d}"
    return text + (f":{s % 60:02d}" if s % 60 else "")


def expected_local(zone: str, year: int, month: int, day: int) -> str:
    """The local time of year-month-day 12:00 UT: for years Python's datetime
    holds from zoneinfo, for earlier ones the zone's offset in year 2 (its
    local mean time) added to noon, which keeps the date."""
    z = zoneinfo.ZoneInfo(zone)
    if year >= 2:
        t = datetime.datetime(year, month, day, 12, tzinfo=datetime.timezone.utc).astimezone(z)
        return f"{t:%Y-%m-%dT%H:%M:%S}" + iso_offset(t.utcoffset())
    offset = z.utcoffset(datetime.datetime(2, 1, 1))
    clock = datetime.datetime(2, 1, 1, 12) + offset
    return f"{year:+05d}-{month:02d}-{day:02d}T{clock:%H:%M:%S}" + iso_offset(offset)


CASES = [  # zone, year, month, day (at 12:00 UT); Julian calendar before 1582
    ("Europe/Amsterdam", 1850, 6, 1),   # +00:19:32: 28 characters
    ("America/New_York", 1850, 6, 1),   # -04:56:02
    ("Europe/Oslo", -1000, 6, 1),       # a negative year: 26 characters
    ("Asia/Kolkata", -1000, 6, 1),
    ("America/New_York", -9999, 1, 1),  # the first year taken: 29 characters
    ("Europe/Oslo", 2024, 3, 31),       # the usual 25
]


def noon_ut(year, month, day):
    return float(syzygy.julian_day(year, month, day + 0.5))


@pytest.mark.parametrize("zone, year, month, day", CASES)
def test_local_time_is_whole(zone, year, month, day):
    expected = expected_local(zone, year, month, day)
    text = syzygy.local_time(noon_ut(year, month, day), zone)
    assert str(text) == expected
    # In an array with a shorter text, the longer is still whole.
    both = syzygy.local_time([noon_ut(2024, 3, 31), noon_ut(year, month, day)], zone)
    assert both[1] == expected and both.dtype.itemsize >= 4 * len(expected)


def test_local_fields_of_the_searches_are_whole():
    amsterdam = math.radians(52.37), math.radians(4.90)
    days = syzygy.rise_set_days("sun", "-1000-06-01", 2, *amsterdam, zone="Europe/Amsterdam")
    assert days["date"].tolist() == ["-1000-06-01", "-1000-06-02"]
    for field in ("rise_local", "transit_local", "set_local"):
        assert all(len(t) == 29 and t.endswith("+00:19:32") for t in days[field]), days[field]
    assert days["rise_local"][0].startswith("-1000-06-01T0")

    events = syzygy.rise_set_events("sun", noon_ut(1850, 6, 1), noon_ut(1850, 6, 2), *amsterdam,
                                    zone="Europe/Amsterdam")
    assert events["kind"].tolist() == ["set", "rise", "transit"]
    assert events["local"][0].startswith("1850-06-01T20:")  # sunset, local mean time
    assert all(len(t) == 28 and t.endswith("+00:19:32") for t in events["local"]), events["local"]

    dusk = syzygy.twilight("1850-06-01", 1, *amsterdam, zone="Europe/Amsterdam")
    assert dusk["civil_end_local"][0].startswith("1850-06-01T2")
    assert dusk["civil_end_local"][0].endswith("+00:19:32")

    # The total lunar eclipse of 1850 February 26 (about 19:30 UT), in local mean time.
    eclipses = syzygy.local_lunar_eclipses(noon_ut(1850, 1, 1), noon_ut(1850, 12, 31), *amsterdam,
                                           scale="ut", zone="Europe/Amsterdam")
    greatest = [t for t in eclipses["greatest_local"] if t.startswith("1850-02-26T")]
    assert len(greatest) == 1 and greatest[0].endswith("+00:19:32"), eclipses["greatest_local"]


@pytest.mark.parametrize("height, computed", [
    (0.0, True), (-12e3, True), (8848.0, True), (35786e3, True), (100e6, True),
    (-12001.0, False), (100.001e6, False), (1e30, False), (-1e30, False), (math.inf, False),
])
def test_tide_height_range(height, computed):
    # Heights outside -12 km .. 100,000 km are no site's: NaN, never a number
    # (1e30 m gave 5.6e6 nm/s^2).
    a = syzygy.tidal_acceleration(2460400.5, 0.5, 0.5, height)
    values = [float(a[f]) for f in ("up_nm_s2", "north_nm_s2", "east_nm_s2")]
    assert all(math.isfinite(v) for v in values) if computed else all(math.isnan(v) for v in values)
    if computed:
        # Some 1000 nm/s^2 on the ground, 1e5 at 100,000 km toward the Moon.
        assert all(abs(v) < 1e6 for v in values)


def test_tide_at_the_poles_is_the_poles():
    jd = 2460325.0
    for lat in (90.0, -90.0):
        at = syzygy.tidal_acceleration(jd, math.radians(lat), 0.0)
        near = syzygy.tidal_acceleration(jd, math.radians(math.copysign(90 - 1e-6, lat)), 0.0)
        for f in ("up_nm_s2", "north_nm_s2", "east_nm_s2"):
            assert float(at[f]) == pytest.approx(float(near[f]), abs=1e-4), (lat, f)
