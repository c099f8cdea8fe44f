"""syzygy.gravity_force against the gravity program, and its array handling."""

import os
import pathlib
import shutil
import struct
import subprocess
import threading
import time

import numpy as np
import pytest

import syzygy

NYSE_SITE = (40.4251, 74.0021, -5.0)


def test_equals_the_program_report(tmp_path, source_dir, gravity_exe):
    # The report prints %g (six significant digits): the package's values,
    # printed the same way, must give the very same text.
    report = tmp_path / "report.txt"
    subprocess.run([str(gravity_exe), "--quiet", str(source_dir / "examples" / "nyse.txt"), str(report)],
                   check=True, cwd=tmp_path)
    expected = syzygy.read_report(report)
    data = syzygy.read_data_file(source_dir / "examples" / "nyse.txt")
    r = data.records
    force = syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"],
                                 data.latitude, data.longitude, data.time_zone)
    assert force.size == expected.size == 261
    np.testing.assert_array_equal(r["date"], expected["date"])
    for name in syzygy.FORCE_FIELDS:
        printed = np.array([float("%g" % v) for v in force[name]])
        np.testing.assert_array_equal(printed, expected[name], err_msg=name)


def test_records_are_independent_of_order_and_broadcast():
    # Each record's result must not depend on the records computed before it.
    dates = np.array([20240102, 981216, 20240620, 19000101])
    hours = np.array([16.0, 10.30, 0.0, 23.5959])
    extra = np.array([0.0, 2.0, -1.5, 0.0])
    forward = syzygy.gravity_force(dates, hours, extra, *NYSE_SITE)
    backward = syzygy.gravity_force(dates[::-1], hours[::-1], extra[::-1], *NYSE_SITE)[::-1]
    np.testing.assert_array_equal(forward.tolist(), backward.tolist())
    one = syzygy.gravity_force(981216, 10.30, 2.0, *NYSE_SITE)
    assert one.shape == ()
    assert one.tolist() == forward[1].tolist()
    # (3, 1) dates against (2,) hours, site scalars: a (3, 2) result.
    grid = syzygy.gravity_force(dates[:3, None], np.array([10.0, 16.0]), 0.0, *NYSE_SITE)
    assert grid.shape == (3, 2)
    assert grid[0, 1].tolist() == syzygy.gravity_force(20240102, 16.0, 0.0, *NYSE_SITE).tolist()


def test_a_zone_shift_is_the_same_instant():
    # Local 16:00 at zone -5 is 21:00 UT, the same as 21:00 at zone 0 (to the
    # rounding of the Julian Day, some 1e-10 day).
    a = syzygy.gravity_force(20240102, 16.0, 0, 40.4251, 74.0021, -5)
    b = syzygy.gravity_force(20240102, 21.0, 0, 40.4251, 74.0021, 0)
    for name in syzygy.FORCE_FIELDS:
        assert a[name] == pytest.approx(b[name], rel=1e-7)


@pytest.mark.parametrize("bad", [
    dict(date=20240102.5), dict(date=np.nan), dict(date=1e30), dict(hour=np.nan),
    dict(extra_hours=np.inf), dict(latitude=np.nan), dict(longitude=-np.inf), dict(time_zone=np.nan),
    # Finite values the program refuses as well: no such day, not hh.mmss or
    # dd.mmss, out of range, a date field of neither 6 nor 8 digits.
    dict(date=20230229), dict(date=20241301), dict(date=15821010), dict(date=2024010), dict(date=-20240102),
    dict(hour=24.0), dict(hour=10.60), dict(hour=-1.0), dict(extra_hours=2e6),
    dict(latitude=90.01), dict(latitude=40.61), dict(longitude=180.5), dict(time_zone=14.5),
])
def test_invalid_records_give_nan_rows(bad):
    args = dict(date=20240102, hour=16.0, extra_hours=0.0, latitude=40.4251, longitude=74.0021, time_zone=-5.0)
    good = syzygy.gravity_force(**args)
    name, value = next(iter(bad.items()))
    args[name] = np.array([args[name], value, args[name]])
    out = syzygy.gravity_force(**args)
    assert all(np.isnan(out[1][f]) for f in syzygy.FORCE_FIELDS)
    assert out[0].tolist() == out[2].tolist() == good.tolist()



def test_missing_terms_raise_before_computing(tmp_path):
    with pytest.raises(syzygy.TermsError, match=str(tmp_path)):
        syzygy.gravity_force([20240102, 20240103], 16.0, 0.0, *NYSE_SITE, terms=tmp_path)


def test_the_gil_is_released_during_the_computation():
    # Another Python thread keeps running while a long call computes.
    ticks = []
    done = threading.Event()

    def compute():
        syzygy.gravity_force(np.full(30000, 20240102), 16.0, 0.0, *NYSE_SITE)
        done.set()

    worker = threading.Thread(target=compute)
    worker.start()
    while not done.is_set():
        ticks.append(1)
        time.sleep(0.001)
    worker.join()
    assert len(ticks) > 20


def _spoiled_pairs(source, work):
    """Copies of the package's terms pair, each spoiled one way: (folder, the
    file named, the fault), as every front-end must refuse them."""
    names = ("PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM")
    ndx = (source / "PLANETS.NDX").read_bytes()
    dat = (source / "PLANETS.DAT").read_bytes()
    series = struct.unpack_from("<36h", ndx, 72 * 3)  # the Earth's index record
    r0 = series[0] + sum(series[2 * s + 1] for s in range(12))
    altered = bytearray(dat)
    struct.pack_into("<d", altered, 24 * r0, 0.95 * struct.unpack_from("<d", dat, 24 * r0)[0])
    cases = [
        # Every block one record on: the content is checked before the digest.
        ("shifted", None, dat[24:], True, "PLANETS.DAT",
         "the Earth (body 3): series L0 does not begin with its constant term"),
        # Mars's index record replaced by Jupiter's.
        ("mars-is-jupiter", ndx[:72 * 4] + ndx[72 * 5:72 * 6] + ndx[72 * 5:], None, True, "PLANETS.DAT",
         "Mars (body 4): the distance at J2000.0"),
        # The Earth's R0 constant term times 0.95: in range, caught by the digest.
        ("r0-times-0.95", None, bytes(altered), True, "PLANETS.DAT", "does not match its SHA-256 digest"),
        # Without its digest file, Mars's record replaced by Jupiter's.
        ("mars-is-jupiter-no-digest", ndx[:72 * 4] + ndx[72 * 5:72 * 6] + ndx[72 * 5:], None, False,
         "PLANETS.DAT", "Mars (body 4): the distance at J2000.0"),
    ]
    for folder, new_ndx, new_dat, with_sum, file, fault in cases:
        d = work / folder
        d.mkdir()
        for n in names:
            if n != "PLANETS.SUM" or with_sum:
                shutil.copy(source / n, d / n)
        if new_ndx is not None:
            (d / "PLANETS.NDX").write_bytes(new_ndx)
        if new_dat is not None:
            (d / "PLANETS.DAT").write_bytes(new_dat)
        yield d, os.path.join(str(d), file), fault


def test_spoiled_terms_are_refused_by_every_entry_point(tmp_path):
    source = syzygy.PlanetTerms.load().folder
    for folder, file, fault in _spoiled_pairs(pathlib.Path(source), tmp_path):
        calls = {
            "gravity_force": lambda: syzygy.gravity_force(20240102, 16.0, 0.0, *NYSE_SITE, terms=folder),
            "sun_apparent": lambda: syzygy.sun_apparent(2460311.5, terms=folder),
            "PlanetTerms.load": lambda: syzygy.PlanetTerms.load(folder),
        }
        for name, call in calls.items():
            with pytest.raises(syzygy.TermsError) as e:
                call()
            message = str(e.value)
            assert message.startswith(file) and fault in message, (name, message)
