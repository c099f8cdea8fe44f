"""python3 -m syzygy plot, table and stats, and the data file and report readers."""

import csv
import io
import subprocess
import sys

import numpy as np
import pytest

import syzygy
import syzygy.__main__ as cli

SITE_HEADER = "Lat 48.5 Lon -2.2 TZ 1 Paris, a test site\n"


def run(args, env, cwd):
    return subprocess.run([sys.executable, "-m", "syzygy"] + [str(a) for a in args],
                          env=env, cwd=cwd, capture_output=True, text=True)


@pytest.fixture
def data_file(tmp_path):
    """Records with text columns, a blank line, a CRLF line and one line that is
    not a record; columns with spaces, an empty column and a missing one."""
    text = (SITE_HEADER + "Date\tHour\tExtra\tIndex\tNote\n\n"
            "20240102\t16.00\t0\t37380.65\tfirst day\n"
            "20240103\t16.00\t0\t37307.76\t\n"
            "\n"
            "20240104\t9.3015\t1.5\t37312.81\tCRLF line\r\n"
            "not a record\n"
            "981216 10.30 2.0 1234 spaced words\n"
            "20240105\t16.00\t0\t37187.05\tcaf\xe9")
    path = tmp_path / "data.txt"
    path.write_bytes(text.encode("latin-1"))  # a byte that is not UTF-8
    return path


def test_read_data_file_keeps_every_column(data_file):
    d = syzygy.read_data_file(data_file)
    assert (d.latitude, d.longitude, d.time_zone, d.note) == (48.5, -2.2, 1.0, "Paris, a test site")
    assert d.column_names == ["Date", "Hour", "Extra", "Index", "Note", "column6"]
    assert d.records["line"].tolist() == [4, 5, 7, 9, 10]
    assert d.records["date"].tolist() == [20240102, 20240103, 20240104, 981216, 20240105]
    assert d.records["hour"].tolist() == [16.0, 16.0, 9.3015, 10.30, 16.0]
    assert d.columns == [["20240102", "16.00", "0", "37380.65", "first day"],
                         ["20240103", "16.00", "0", "37307.76", ""],
                         ["20240104", "9.3015", "1.5", "37312.81", "CRLF line"],
                         ["981216", "10.30", "2.0", "1234", "spaced", "words"],
                         ["20240105", "16.00", "0", "37187.05", "caf\udce9"]]
    assert d.skipped == [(8, "not a record (no date)", "not a record")]
    [(line, text)] = d.warnings  # a two-digit year among 8-digit dates
    assert line == 9 and "1998" in text


@pytest.mark.parametrize("header", ["Lat 48.5 Lon -2.2\n", "no site here\n", "Lat 4_8 Lon 2 TZ 1\n", ""])
def test_read_data_file_rejects_an_unreadable_site(tmp_path, header):
    path = tmp_path / "bad.txt"
    path.write_text(header + "Date\n20240102 16 0\n")
    with pytest.raises(ValueError, match=f"{path}:1"):
        syzygy.read_data_file(path)


def test_table_round_trips_the_users_columns(tmp_path, data_file, package_env):
    out = tmp_path / "out.csv"
    result = run(["table", data_file, "-o", out], package_env, tmp_path)
    assert result.returncode == 2  # a line was not a record
    assert f"{data_file}:8: not a record (no date): not a record\n" in result.stderr
    rows = list(csv.reader(io.StringIO(out.read_bytes().decode("utf-8", "surrogateescape"))))
    d = syzygy.read_data_file(data_file)
    assert rows[0] == ["instant_ut"] + d.column_names + list(syzygy.FORCE_FIELDS)
    body = rows[1:]
    assert [r[1:1 + len(c)] for r, c in zip(body, d.columns)] == d.columns
    assert body[-2][1:7] == ["981216", "10.30", "2.0", "1234", "spaced", "words"]
    assert body[0][6] == ""  # a short row padded
    # Instants in UT: Paris (zone +1) 16:00 is 15:00 UT; 9.3015 is 9:30:15 local.
    assert [r[0] for r in body] == ["2024-01-02T15:00:00Z", "2024-01-03T15:00:00Z", "2024-01-04T08:30:15Z",
                                    "1998-12-16T09:30:00Z", "2024-01-05T15:00:00Z"]
    r = d.records
    force = syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"], d.latitude, d.longitude, d.time_zone)
    got = np.array([[float(x) for x in row[-6:]] for row in body])
    for j, name in enumerate(syzygy.FORCE_FIELDS):
        np.testing.assert_array_equal(got[:, j], force[name])  # full precision


def test_plot_writes_a_picture(tmp_path, source_dir, package_env):
    import matplotlib.image

    out = tmp_path / "nyse.png"
    result = run(["plot", source_dir / "examples" / "nyse.txt", "-o", out], package_env, tmp_path)
    assert result.returncode == 0, result.stderr
    image = matplotlib.image.imread(out)
    assert image.shape[0] >= 300 and image.shape[1] >= 400
    rgb = image[..., :3]
    non_white = np.any(rgb < 0.9, axis=-1).mean()
    assert 0.01 < non_white < 0.5  # curves, axes and text on a white ground
    assert (np.abs(rgb[..., 0] - rgb[..., 2]) > 0.3).any()  # coloured curves, not only black text
    assert [p.name for p in tmp_path.iterdir()] == ["nyse.png"]  # no temporary file left

    bad = run(["plot", source_dir / "examples" / "nyse.txt", "-o", tmp_path / "x.jpg"], package_env, tmp_path)
    assert bad.returncode == 2 and "png or .svg" in bad.stderr
    missing = run(["plot", tmp_path / "none.txt", "-o", out], package_env, tmp_path)
    assert missing.returncode == 1 and "none.txt" in missing.stderr


def test_stats_finds_a_planted_correlation(tmp_path, package_env):
    # An index whose daily change is the zenith component: correlation 1 with z.
    dates = np.arange(20240101, 20240129)
    f = syzygy.gravity_force(dates, 16.0, 0.0, 48.5, -2.2, 1.0)
    index = np.cumsum(f["z"] / 1e20)
    lines = [f"{d}\t16.00\t0\t{v!r}" for d, v in zip(dates, index)]
    path = tmp_path / "planted.txt"
    path.write_text(SITE_HEADER + "Date\tHour\tExtra\tIndex\n" + "\n".join(lines) + "\n")
    result = run(["stats", path], package_env, tmp_path)
    assert result.returncode == 0, result.stderr
    assert "28 records, 0 skipped, 27 day-to-day changes" in result.stdout
    values = dict(line.split() for line in result.stdout.splitlines()[2:])
    assert set(values) == set(syzygy.FORCE_FIELDS)
    assert values["z"] == "1.0000"


def test_progress_bar_over_the_threshold(monkeypatch, capsys, data_file):
    d = syzygy.read_data_file(data_file)
    whole = cli.compute(d)
    monkeypatch.setattr(cli, "PROGRESS_THRESHOLD", 2)
    monkeypatch.setattr(cli, "CHUNK", 2)
    chunked = cli.compute(d)
    assert chunked.tolist() == whole.tolist()
    err = capsys.readouterr().err
    assert "2/5 records" in err and err.endswith("5/5 records\n")


def test_read_report_names_a_bad_line(tmp_path):
    path = tmp_path / "report.txt"
    path.write_text("File : x\nLatitude ...\nTitles date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy"
                    "\n20240102\t 16.0000\t1\t2\t3\t4\t5\t6 \n20240103\t 16.0000\t1\t2 ")
    with pytest.raises(ValueError, match=f"{path}:5"):
        syzygy.read_report(path)
