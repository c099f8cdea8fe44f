"""tidal_acceleration against the library as the almanac program prints it,
its broadcasting and factors, and plot --tide."""

import json
import math
import subprocess
import sys

import numpy as np
import pytest

import syzygy
from conftest import BUILD_DIR

NM_S2 = 1e-9  # m/s^2


@pytest.fixture(scope="session")
def almanac_exe():
    exe = BUILD_DIR / "app" / "almanac" / "almanac"
    if not exe.is_file():
        pytest.fail(f"the almanac program is not built: {exe}")
    return exe


@pytest.mark.parametrize("lat, lon, height, start, end, step_h", [
    (0.0, 0.0, 0.0, "1961-01-01", "1961-01-04", 5),
    (50.0, 8.0, 200.0, "2024-04-08T00:30", "2024-04-09", 1),
    (-77.85, 166.67, 4000.0, "2059-12-01", "2059-12-05", 7),
    (89.99, -120.0, 10.0, "1999-12-31T23:00", "2000-01-03", 3),
])
def test_equals_the_library_to_1e_12(almanac_exe, lat, lon, height, start, end, step_h):
    # almanac prints nm/s^2 to 3 decimals, i.e. m/s^2 to 1e-12, and JDE to 1e-6 day.
    out = subprocess.run([almanac_exe, "--json", "--site", f"{lat},{lon},{height}", "tide", start,
                          end, f"{step_h}h"], capture_output=True, text=True, check=True)
    rows = [json.loads(line) for line in out.stdout.splitlines()]
    assert len(rows) >= 12
    first = syzygy.julian_day(int(start[:4]), int(start[5:7]), 1.0) + int(start[8:10]) - 1
    if "T" in start:
        first += (int(start[11:13]) + int(start[14:16]) / 60) / 24
    jd = first + np.arange(len(rows)) * step_h / 24
    got = syzygy.tidal_acceleration(jd, math.radians(lat), math.radians(lon), height)
    for field in syzygy.TIDE_FIELDS[2:]:
        want = np.array([r[field] for r in rows])
        np.testing.assert_allclose(got[field] * NM_S2, want * NM_S2, rtol=0, atol=0.5e-12 + 1e-16, err_msg=field)
    np.testing.assert_allclose(got["jde"], [r["jde"] for r in rows], rtol=0, atol=0.6e-6)


def test_broadcasts_and_scales():
    jd = 2460408.5 + np.arange(6)[:, None] / 4
    lat = np.radians([-45.0, 0.0, 60.0])
    rigid = syzygy.tidal_acceleration(jd, lat, 0.3, 100.0)
    assert rigid.shape == (6, 3) and rigid.dtype.names == syzygy.TIDE_FIELDS
    # Each element as a scalar call gives the same numbers.
    one = syzygy.tidal_acceleration(jd[4, 0], lat[2], 0.3, 100.0)
    assert one.shape == () and one["up_nm_s2"] == rigid[4, 2]["up_nm_s2"]
    np.testing.assert_allclose(rigid["up_nm_s2"], rigid["sun_up_nm_s2"] + rigid["moon_up_nm_s2"], rtol=1e-15, atol=1e-12)
    elastic = syzygy.tidal_acceleration(jd, lat, 0.3, 100.0, gravimetric_factor=1.16, tilt_factor=0.69)
    np.testing.assert_allclose(elastic["up_nm_s2"], 1.16 * rigid["up_nm_s2"], rtol=1e-14)
    np.testing.assert_allclose(elastic["north_nm_s2"], 0.69 * rigid["north_nm_s2"], rtol=1e-14)
    np.testing.assert_allclose(elastic["east_nm_s2"], 0.69 * rigid["east_nm_s2"], rtol=1e-14)
    # An explicit Delta-T moves the TT instant and, a little, the tide.
    dt = syzygy.tidal_acceleration(2460408.5, 0.5, 0.3, delta_t=0.0)
    assert dt["jde"] == 2460408.5 and dt["up_nm_s2"] != rigid[0, 0]["up_nm_s2"]


def test_bad_site_or_time_gives_nan():
    out = syzygy.tidal_acceleration([2451545.0, np.nan, 2451545.0], [0.1, 0.1, 2.0], 0.0)
    assert math.isfinite(out[0]["up_nm_s2"])
    assert np.isnan(out[1]["up_nm_s2"]) and np.isnan(out[2]["north_nm_s2"])


def test_plot_tide_adds_a_panel(tmp_path, source_dir, package_env):
    import matplotlib.image

    def plot(name, *extra):
        out = tmp_path / name
        result = subprocess.run([sys.executable, "-m", "syzygy", "plot", source_dir / "examples" / "nyse.txt",
                                 "-o", out, *extra], env=package_env, cwd=tmp_path, capture_output=True, text=True)
        assert result.returncode == 0, result.stderr
        return matplotlib.image.imread(out)

    plain, tide = plot("plain.png"), plot("tide.png", "--tide")
    assert tide.shape[1] == plain.shape[1] and tide.shape[0] > plain.shape[0] * 1.25
    bottom = tide[-tide.shape[0] // 4:, :, :3]
    assert np.any(bottom < 0.9, axis=-1).mean() > 0.01  # the panel is drawn
    assert sorted(p.name for p in tmp_path.iterdir()) == ["plain.png", "tide.png"]


def test_record_tide_uses_the_file_site(source_dir):
    import syzygy.__main__ as cli

    data = syzygy.read_data_file(source_dir / "examples" / "nyse.txt")  # 40°42'51" N, 74°00'21" W
    tide = cli.record_tide(data)
    jd = syzygy.record_jd(data.records["date"], data.records["hour"], data.time_zone)
    lat = math.radians(40 + 42 / 60 + 51 / 3600)
    lon = -math.radians(74 + 0 / 60 + 21 / 3600)
    want = syzygy.tidal_acceleration(jd, lat, lon)
    np.testing.assert_allclose(tide["up_nm_s2"], want["up_nm_s2"], rtol=0, atol=1e-6)


@pytest.mark.parametrize("header, latitude_deg", [("Lat 48.3 Lon -2.2 TZ 1 Rennes", 48.5),
                                                  ("Lat -59.3 Lon 10.45 TZ 1 south", -59.5),
                                                  ("Lat 10.45 Lon -59.3 TZ 4 east", 10.75)])
def test_plot_tide_at_the_site_of_the_force(tmp_path, header, latitude_deg, gravity_exe):
    # dd.mmss with 30 minutes or more: 48.3 split without the program's scale
    # is 48 deg 29' 100", 40" off. The plot's tide and the program's --tide
    # columns (%.3f nm/s^2) must agree; 40" of latitude moves the tide by up
    # to about 0.2 nm/s^2.
    import syzygy.__main__ as cli

    records = "".join(f"202401{d:02d}\t{h:05.2f}\t0\n" for d in (2, 9, 17, 24) for h in (3.0, 9.3, 15.45, 21.0))
    data_path = tmp_path / "site.txt"
    data_path.write_text(f"{header}\nDate\tHour\tExtra\n{records}")
    report = tmp_path / "report.txt"
    subprocess.run([str(gravity_exe), "--quiet", "--tide", str(data_path), str(report)], check=True, cwd=tmp_path)
    lines = [l.split("\t") for l in report.read_text().splitlines() if l[:1].isdigit()]
    printed = np.array([[float(f) for f in l[8:11]] for l in lines])
    data = syzygy.read_data_file(data_path)
    assert math.degrees(data.site()[0]) == pytest.approx(latitude_deg, abs=0.01 / 3600)  # 40" off before
    tide = cli.record_tide(data)
    assert printed.shape == (16, 3)
    for i, field in enumerate(("up_nm_s2", "north_nm_s2", "east_nm_s2")):
        np.testing.assert_allclose(tide[field], printed[:, i], rtol=0, atol=0.0005 + 1e-9)
