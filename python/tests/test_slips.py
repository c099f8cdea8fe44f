"""The Python tools on data files with the slips a person makes: invalid days
and hours, numbers that are only prefixes, two-digit years among 8-digit
dates, control characters, bad headers, and an output path that is the data
file itself. The data file survives each one."""

import csv
import io
import os
import subprocess
import sys

import pytest

import syzygy
import syzygy.__main__ as cli

TOKYO = "Lat 35.4122 Lon -139.4130 TZ 9 Tokyo\n"

# (line as written, expected reason or None for a record); line numbers from 3.
SLIP_LINES = [
    ("20230227 12.00 0 100", None),
    ("20230228 12.00 0 101", None),
    ("20230230 12.00 0 102", "not a record (day 30 of month 2 of 2023)"),
    ("20230301 15.75 0 103", "not a record (hour 15.75 is not hh.mmss (75 minutes))"),
    ("20230302 12.00 0 104", None),
    ("230303 12.00 0 105", None),  # a record of 1923, with a warning
    ("20230304 2,5 0 106", "not a record (hour 2,5 is not a decimal number"),
    ("20230305 12.00 1e 107", "not a record (extra hours 1e is not a decimal number)"),
    ("20230306 0x10 0 108", "not a record (hour 0x10 is not a decimal number)"),
    ("20230307 12.00 0abc 109", "not a record (extra hours 0abc is not a decimal number)"),
    ("20230308\x1b]0;owned\x07 12.00 0", "not a record (date not followed by white space)"),
    ("no record\rgravity: all fine", "not a record (no date)"),
    ("20230309 12.00 0 110", None),
    ("20230310 12.00 0 111", None),
]


def run(args, env, cwd):
    return subprocess.run([sys.executable, "-m", "syzygy"] + [str(a) for a in args],
                          env=env, cwd=cwd, capture_output=True, text=True, errors="surrogateescape")


@pytest.fixture
def slips(tmp_path):
    path = tmp_path / "slips.txt"
    path.write_text(TOKYO + "Date\tHour\tExtra\tIndex\n" + "\n".join(l for l, _ in SLIP_LINES) + "\n")
    return path


def test_reader_applies_the_programs_checks(slips):
    d = syzygy.read_data_file(slips)
    good = [(i + 3, int(l.split()[0])) for i, (l, why) in enumerate(SLIP_LINES) if why is None]
    assert list(zip(d.records["line"].tolist(), d.records["date"].tolist())) == good
    bad = [(i + 3, why, l) for i, (l, why) in enumerate(SLIP_LINES) if why]
    assert [(n, text) for n, _, text in d.skipped] == [(n, l) for n, _, l in bad]
    for (_, reason, _), (_, why, _) in zip(d.skipped, bad):
        assert reason.startswith(why)
    # The 1923 record is named twice: among 8-digit dates, and a century from
    # its neighbours.
    assert [line for line, _ in d.warnings] == [8, 8]
    assert "8-digit dates" in d.warnings[0][1] and "100 years from" in d.warnings[1][1]
    assert d.columns[0] == ["20230227", "12.00", "0", "100"]


@pytest.mark.parametrize("command", ["table", "stats", "plot"])
def test_tools_name_each_skipped_line_and_draw_none(command, slips, tmp_path, package_env):
    out = tmp_path / ("out.png" if command == "plot" else "out.csv")
    args = [command, slips] + (["-o", out] if command != "stats" else [])
    before = slips.read_bytes()
    result = run(args, package_env, tmp_path)
    assert result.returncode == 2, result.stderr
    err = result.stderr
    assert f"{slips}:5: not a record (day 30 of month 2 of 2023): 20230230 12.00 0 102\n" in err
    assert f"{slips}:6: not a record (hour 15.75 is not hh.mmss (75 minutes)): 20230301 15.75 0 103\n" in err
    assert f"{slips}:8: warning: two-digit year read as 1923" in err
    # Control characters of a bad line are escaped, never written raw.
    assert "20230308\\e]0;owned\\x07 12.00 0" in err and "no record\\rgravity: all fine" in err
    assert "\x1b" not in err and "\r" not in err and "\x07" not in err
    assert err.count(": not a record (") == 8
    numbers = [int(l.split(":")[1]) for l in err.splitlines() if l.startswith(f"{slips}:")]
    assert numbers == sorted(numbers)  # skipped lines and warnings in the file's order
    assert slips.read_bytes() == before
    if command == "stats":
        assert "6 records, 8 skipped" in result.stdout
    else:
        assert "6 records, 8 skipped; wrote" in err
    if command == "table":
        rows = list(csv.reader(io.StringIO(out.read_text())))[1:]
        assert [r[1] for r in rows] == [l.split()[0] for l, why in SLIP_LINES if why is None]
        assert not any(v in ("nan", "") for r in rows for v in r[-6:])


def test_skipped_and_out_of_order_records_are_not_joined(slips):
    d = syzygy.read_data_file(slips)
    # Records: lines 3, 4, 7, 8 (1923), 15, 16. Joined: 3-4 only, then 15-16;
    # 4-7 and 8-15 cross skipped lines, 7-8 runs back to 1923.
    assert cli.joins(d).tolist() == [True, False, False, False, True]
    # The same pairs in the statistics: one day-to-day change per joined pair.
    _, pairs = cli.correlations(d, cli.compute(d))
    assert pairs == 2


def test_an_out_of_order_record_is_alone(tmp_path):
    path = tmp_path / "order.txt"
    path.write_text(TOKYO + "Date\n20230101 12 0\n20230102 12 0\n230103 12 0\n20230104 12 0\n20230105 12 0\n")
    d = syzygy.read_data_file(path)
    # 1923-01-03 is joined to neither neighbour: no line back to 1923 and forward again.
    assert cli.joins(d).tolist() == [True, False, False, True]


@pytest.mark.parametrize("how", ["same path", "symlink", "hard link"])
def test_output_onto_the_data_file_is_refused(how, slips, tmp_path, package_env):
    before = slips.read_bytes()
    target = {"same path": slips, "symlink": tmp_path / "link.csv", "hard link": tmp_path / "hard.csv"}[how]
    if how == "symlink":
        target.symlink_to(slips.name)
    elif how == "hard link":
        os.link(slips, target)
    result = run(["table", slips, "-o", target], package_env, tmp_path)
    assert result.returncode == 1
    assert f"{target} is the data file {slips}; not replaced" in result.stderr
    assert slips.read_bytes() == before
    assert target.read_bytes() == before
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted({slips.name, target.name})  # no temporary left


def test_nothing_is_written_without_a_record_or_with_strict(tmp_path, package_env):
    out = tmp_path / "out.csv"
    out.write_text("an earlier table\n")
    cases = [
        (TOKYO + "Date\n", 1),                              # header and titles only
        (TOKYO + "Date\n20230230 12.00 0\n", 2),            # every line skipped
    ]
    for text, status in cases:
        path = tmp_path / "d.txt"
        path.write_text(text)
        result = run(["table", path, "-o", out], package_env, tmp_path)
        assert result.returncode == status, result.stderr
        assert "nothing written" in result.stderr
    strict = tmp_path / "strict.txt"
    strict.write_text(TOKYO + "Date\n20230101 12 0\n230102 12 0\n")
    result = run(["table", "--strict", strict, "-o", out], package_env, tmp_path)
    assert result.returncode == 1
    assert f"{strict}:4: error: two-digit year" in result.stderr
    assert out.read_text() == "an earlier table\n"


@pytest.mark.parametrize("header, reason", [
    ("", "the file is empty"),
    ("Lat 0x10 Lon 2 TZ 1\n", "latitude 0x10 is not a decimal number"),
    ("Lat 1e+ Lon 2 TZ 1\n", "latitude 1e+ is not a decimal number"),
    ("Lat 35,4122 Lon -139.4130 TZ 9\n", "(a decimal point, not a comma)"),
    ("Lat35.4122 Lon -139.4130 TZ 9\n", "a word and a number with no blank between them"),
    ("Lat 35.6894 Lon -139.4130 TZ 9\n", "latitude 35.6894 is not dd.mmss (68 minutes)"),
    ("Lat 95 Lon 2 TZ 1\n", "latitude 95 is outside -90..+90 degrees"),
    ("Lat 45 Lon 2 TZ 15\n", "time zone 15 is outside -14..+14 hours"),
    ("Lat 45 Lon 2 TZ 1 " + "x" * 600 + "\n", "line longer than 512 bytes"),
])
def test_a_bad_header_is_named(tmp_path, header, reason):
    path = tmp_path / "bad.txt"
    path.write_text(header and header + "Date\n20240102 16 0\n")
    with pytest.raises(ValueError, match=rf"^{path}:1: .*") as e:
        syzygy.read_data_file(path)
    assert reason in str(e.value)


def test_a_zone_that_disagrees_with_the_longitude_is_named(tmp_path):
    path = tmp_path / "east.txt"
    path.write_text("Lat 35.4122 Lon 139.4130 TZ 9 Tokyo, east-positive by mistake\nDate\n20240102 16 0\n")
    [(line, text)] = syzygy.read_data_file(path).warnings
    assert line == 1 and "west-positive" in text


def test_a_long_record_line_is_skipped_and_the_next_one_read(tmp_path):
    path = tmp_path / "long.txt"
    path.write_bytes((TOKYO + "Date\n20240101 12 0 " + "x" * (2 << 20) + "\n20240102 12 0\n").encode())
    d = syzygy.read_data_file(path)
    assert d.records["date"].tolist() == [20240102]
    [(line, reason, text)] = d.skipped
    assert (line, reason) == (3, "line longer than 1048576 bytes")


def test_an_endless_line_is_named_within_a_memory_limit(package_env, tmp_path):
    code = ("import resource, syzygy\n"
            "resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))\n"
            "try:\n"
            "    syzygy.read_data_file('/dev/zero')\n"
            "except ValueError as e:\n"
            "    print(e)\n")
    result = subprocess.run([sys.executable, "-c", code], env=package_env, cwd=tmp_path,
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("/dev/zero:1: line longer than")


def test_a_replaced_output_keeps_its_mode(slips, tmp_path, package_env):
    out = tmp_path / "private.csv"
    out.write_text("an earlier table\n")
    out.chmod(0o600)
    result = run(["table", slips, "-o", out], package_env, tmp_path)
    assert result.returncode == 2, result.stderr
    assert out.read_text().startswith("instant_ut,")
    assert out.stat().st_mode & 0o777 == 0o600


@pytest.mark.parametrize("output, message", [("", "an empty path"), (".", "is a folder")])
def test_an_unusable_output_path_is_a_usage_error(output, message, slips, tmp_path, package_env):
    result = run(["table", slips, "-o", output], package_env, tmp_path)
    assert result.returncode == 2 and message in result.stderr
    assert "not a record" not in result.stderr  # refused before the data file is read
    assert sorted(p.name for p in tmp_path.iterdir()) == [slips.name]
