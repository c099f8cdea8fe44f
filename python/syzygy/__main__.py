"""python3 -m syzygy plot|table|stats DATA_FILE: the Sun's and the Moon's
combined pull for every record of a gravity data file, drawn, tabulated or
correlated with the file's own index column.

The data file is read with the gravity program's own reader and checks. Each
line that is not a record is named on standard error as
FILE:LINE: REASON: TEXT (characters a terminal would act on escaped) and left
out of the plot, the table and the statistics; likely slips (a zone that
disagrees with the longitude, two-digit years) are named as
FILE:LINE: warning: TEXT. Exit status: 0 when every line was a record, 2 when
lines were skipped, 1 on an error (nothing written). An output path that is
the data file itself (the same file, through links too) is refused."""

import argparse
import csv
import math
import os
import pathlib
import sys
import tempfile

import numpy as np

import syzygy
from syzygy import _core

_SECONDS_PER_DAY = _core.seconds_per_day
PROGRESS_THRESHOLD = 100_000  # records above which a progress bar is drawn
CHUNK = 20_000                # records per computation step under the progress bar
QUOTE_LIMIT = 200             # characters of a skipped line quoted on standard error


def _progress(done: int, total: int) -> None:
    width = 40
    filled = width * done // total
    sys.stderr.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {done}/{total} records")
    if done == total:
        sys.stderr.write("\n")
    sys.stderr.flush()


def compute(data: syzygy.DataFile) -> np.ndarray:
    """The force of every record, with a progress bar on standard error for
    files of more than PROGRESS_THRESHOLD records."""
    r = data.records
    n = r.size
    site = (data.latitude, data.longitude, data.time_zone)
    if n <= PROGRESS_THRESHOLD:
        return syzygy.gravity_force(r["date"], r["hour"], r["extra_hours"], *site)
    parts = []
    for start in range(0, n, CHUNK):
        part = r[start:start + CHUNK]
        parts.append(syzygy.gravity_force(part["date"], part["hour"], part["extra_hours"], *site))
        _progress(min(start + CHUNK, n), n)
    return np.concatenate(parts)


def iso_instants(data: syzygy.DataFile) -> list:
    """Each record's instant in UT (local date and hour minus the zone), ISO 8601
    to the second, 'Z' suffixed; empty for an invalid record."""
    r = data.records
    jd = syzygy.record_jd(r["date"], r["hour"], data.time_zone)
    # Round to the second before splitting so that 59.9999 s reads as the next minute.
    jd = np.round((jd - 0.5) * _SECONDS_PER_DAY) / _SECONDS_PER_DAY + 0.5
    cal = syzygy.calendar(jd)
    out = []
    for c in cal:
        if c["year"] < 0 and math.isnan(c["day"]):
            out.append("")
            continue
        out.append(f"{c['year']:04d}-{c['month']:02d}-{int(c['day']):02d}T"
                   f"{c['hour']:02d}:{c['minute']:02d}:{int(round(c['second'])) % 60:02d}Z")
    return out


def index_values(data: syzygy.DataFile) -> np.ndarray:
    """The first extra column as numbers, NaN where it is missing or not a number."""
    values = np.full(data.records.size, np.nan)
    for i, cols in enumerate(data.columns):
        if len(cols) > 3:
            try:
                values[i] = float(cols[3])
            except ValueError:
                pass
    return values


def joins(data: syzygy.DataFile) -> np.ndarray:
    """For each record after the first, whether it is joined to the record
    before it: no skipped line between them, and both in time order (each
    later than every record before it). Only joined pairs are drawn as a line
    in the plot or compared by the statistics, so that no line crosses a
    skipped record or runs back and forth to a date out of order."""
    lines = data.records["line"]
    if lines.size < 2:
        return np.zeros(0, dtype=bool)
    skipped = np.array(sorted(number for number, _, _ in data.skipped), dtype=np.int64)
    # The skipped lines before each record: equal counts mean none between.
    before = np.searchsorted(skipped, lines)
    t = _dates(data).astype(np.int64)
    latest = np.maximum.accumulate(t)
    in_order = np.ones(t.size, dtype=bool)
    in_order[1:] = t[1:] > latest[:-1]
    return (np.diff(before) == 0) & in_order[1:] & in_order[:-1]


def _dates(data: syzygy.DataFile):
    """The records' UT instants as numpy datetime64."""
    jd = syzygy.record_jd(data.records["date"], data.records["hour"], data.time_zone)
    unix_ms = np.round((jd - 2440587.5) * (_SECONDS_PER_DAY * 1000))
    out = np.full(jd.size, np.datetime64("NaT"), dtype="datetime64[ms]")
    ok = np.isfinite(unix_ms)
    out[ok] = unix_ms[ok].astype(np.int64).astype("datetime64[ms]")
    return out


def _broken(dates: np.ndarray, values: np.ndarray, joined: np.ndarray):
    """dates and values with a gap (NaN) inserted wherever two records are not
    joined, for a line plot."""
    if values.size < 2:
        return dates, values
    cuts = np.flatnonzero(~joined) + 1
    return np.insert(dates, cuts, dates[cuts - 1]), np.insert(values.astype(float), cuts, np.nan)


def _alone(joined: np.ndarray, n: int) -> np.ndarray:
    """The records joined to neither neighbour, drawn as dots."""
    left = np.zeros(n, dtype=bool)
    right = np.zeros(n, dtype=bool)
    left[1:] = joined
    right[:-1] = joined
    return ~(left | right)


def _index_name(data: syzygy.DataFile) -> str:
    """The index column's title without any parenthesised note, shortened."""
    name = data.column_names[3] if len(data.column_names) > 3 else "index"
    return name.split(" (")[0][:24] or "index"


def record_tide(data: syzygy.DataFile) -> np.ndarray:
    """The tide-generating acceleration (rigid Earth, nm/s^2) at each record's
    instant at the site the gravity program computes at (height 0)."""
    jd = syzygy.record_jd(data.records["date"], data.records["hour"], data.time_zone)
    return syzygy.tidal_acceleration(jd, *data.site())


def _plot_tide(ax, data: syzygy.DataFile, dates, index, index_name: str) -> None:
    """The tide's up, north and east components on ax, the index on a twin axis."""
    tide = record_tide(data)
    for field, label, colour in (("up_nm_s2", "up", "tab:blue"), ("north_nm_s2", "north", "tab:green"),
                                 ("east_nm_s2", "east", "tab:purple")):
        ax.plot(dates, tide[field], color=colour, lw=1.0, label=label)
    ax.set_ylabel("tide (nm/s²)")
    ax.legend(loc="upper left", fontsize=7, ncol=3)
    ax.grid(True, alpha=0.3)
    if np.isfinite(index).any():
        twin = ax.twinx()
        twin.plot(dates, index, color="tab:orange", lw=0.8, alpha=0.8)
        twin.set_ylabel(index_name, color="tab:orange")


def cmd_plot(data: syzygy.DataFile, force: np.ndarray, output: pathlib.Path, tide: bool = False) -> None:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    dates = _dates(data)
    joined = joins(data)
    alone = _alone(joined, dates.size)
    index = index_values(data)
    index_name = _index_name(data)
    fig, axes = plt.subplots(3 + tide, 1, sharex=True, figsize=(8, 6.4 + 2.1 * tide), dpi=80)
    panels = (("magnitude", "|F| (N)", 1.0), ("altitude", "altitude (deg)", 180 / math.pi),
              ("azimuth", "azimuth (deg from S, W+)", 180 / math.pi))
    for ax, (field, label, scale) in zip(axes, panels):
        ax.plot(*_broken(dates, force[field] * scale, joined), color="tab:blue", lw=1.0)
        ax.plot(dates[alone], force[field][alone] * scale, ".", color="tab:blue", ms=3)
        ax.set_ylabel(label, color="tab:blue")
        ax.grid(True, alpha=0.3)
        if np.isfinite(index).any():
            twin = ax.twinx()
            twin.plot(*_broken(dates, index, joined), color="tab:orange", lw=0.8, alpha=0.8)
            twin.plot(dates[alone], index[alone], ".", color="tab:orange", ms=3, alpha=0.8)
            twin.set_ylabel(index_name, color="tab:orange")
    if tide:
        _plot_tide(axes[3], data, dates, index, index_name)
    title = f"{data.path.name}: Sun and Moon pull at {data.note or 'the site'}"
    axes[0].set_title(title, fontsize=10)
    axes[-1].set_xlabel("date (UT)")
    fig.autofmt_xdate()
    fig.tight_layout()
    _atomic_write(output, lambda tmp: fig.savefig(tmp, format=output.suffix.lstrip(".").lower()))
    plt.close(fig)


def cmd_table(data: syzygy.DataFile, force: np.ndarray, output: pathlib.Path) -> None:
    instants = iso_instants(data)
    r = data.records
    header = ["instant_ut"] + list(data.column_names) + list(syzygy.FORCE_FIELDS)

    def write(tmp):
        with open(tmp, "w", newline="", encoding="utf-8", errors="surrogateescape") as f:
            w = csv.writer(f)
            w.writerow(header)
            width = len(data.column_names)
            for i in range(r.size):
                cols = list(data.columns[i]) + [""] * (width - len(data.columns[i]))
                w.writerow([instants[i]] + cols
                           + [repr(float(force[name][i])) for name in syzygy.FORCE_FIELDS])

    _atomic_write(output, write)


def correlations(data: syzygy.DataFile, force: np.ndarray):
    """Pearson correlation between the index's change from the previous record
    and each force component at the later record, with the number of pairs.
    Only joined records (see joins) form a pair."""
    index = index_values(data)
    change = np.diff(index)
    joined = joins(data)
    result = {}
    n = 0
    for name in syzygy.FORCE_FIELDS:
        comp = force[name][1:]
        ok = joined & np.isfinite(change) & np.isfinite(comp)
        n = int(ok.sum())
        if n >= 3 and np.std(change[ok]) > 0 and np.std(comp[ok]) > 0:
            result[name] = float(np.corrcoef(change[ok], comp[ok])[0, 1])
        else:
            result[name] = math.nan
    return result, n


def cmd_stats(data: syzygy.DataFile, force: np.ndarray) -> None:
    result, n = correlations(data, force)
    name = _index_name(data)
    print(f"{data.path}: {data.records.size} records, {len(data.skipped)} skipped, "
          f"{n} day-to-day changes of {name!r}")
    print("correlation of the index's change with each force component:")
    for comp, value in result.items():
        print(f"  {comp:<10} {value: .4f}")


def _atomic_write(output: pathlib.Path, write) -> None:
    """Writes through a temporary file in the same folder, renamed over output.
    The file gets the mode of the file it replaces, else 0666 less the umask; a
    file the user may not write is not replaced (PermissionError)."""
    output = pathlib.Path(output)
    try:
        mode = os.stat(output).st_mode & 0o7777
        if not os.access(output, os.W_OK):
            raise PermissionError(f"{output} is not writable; not replaced")
    except FileNotFoundError:
        umask = os.umask(0)
        os.umask(umask)
        mode = 0o666 & ~umask
    fd, tmp = tempfile.mkstemp(prefix=f".{output.name[:100]}.", dir=output.parent or ".")
    os.close(fd)
    try:
        write(tmp)
        os.chmod(tmp, mode)
        os.replace(tmp, output)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def _same_file(a: pathlib.Path, b: pathlib.Path) -> bool:
    """Whether a and b name the same file (device and inode, links followed)."""
    try:
        sa, sb = os.stat(a), os.stat(b)
    except OSError:
        return False
    return (sa.st_dev, sa.st_ino) == (sb.st_dev, sb.st_ino)


def _quote(text: str) -> str:
    """A file's text for a diagnostic: escaped, and cut after QUOTE_LIMIT characters."""
    if len(text) > QUOTE_LIMIT:
        return syzygy._escape(text[:QUOTE_LIMIT]) + "..."
    return syzygy._escape(text)


def _error(message: str) -> None:
    print(f"syzygy: {message}", file=sys.stderr)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m syzygy", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    strict = argparse.ArgumentParser(add_help=False)
    strict.add_argument("--strict", action="store_true",
                        help="treat warnings as errors: status 1, nothing written")
    p = sub.add_parser("plot", parents=[strict],
                       help="draw |F|, its altitude and azimuth and the index over the dates")
    p.add_argument("data_file", type=pathlib.Path)
    p.add_argument("-o", "--output", required=True, help="FILE.png or FILE.svg")
    p.add_argument("--tide", action="store_true",
                   help="add a panel of the tide-generating acceleration (up, north, east, nm/s^2)")
    t = sub.add_parser("table", parents=[strict],
                       help="one CSV row per record: instant, the user's columns, the force")
    t.add_argument("data_file", type=pathlib.Path)
    t.add_argument("-o", "--output", required=True, help="FILE.csv")
    s = sub.add_parser("stats", parents=[strict],
                       help="correlation of the index's daily change with each component")
    s.add_argument("data_file", type=pathlib.Path)
    args = parser.parse_args(argv)

    output = getattr(args, "output", None)
    if output is not None:
        if output == "":
            parser.error("argument -o: an empty path")
        output = pathlib.Path(output)
        if output.is_dir():
            parser.error(f"argument -o: {output} is a folder")
        if args.command == "plot" and output.suffix.lower() not in (".png", ".svg"):
            parser.error(f"argument -o: {output} must end in .png or .svg")
        if _same_file(output, args.data_file):
            _error(f"{output} is the data file {args.data_file}; not replaced")
            return 1
    try:
        data = syzygy.read_data_file(args.data_file)
    except (OSError, ValueError, MemoryError) as e:
        _error(str(e))
        return 1
    # Skipped lines and warnings together, in the order of the lines.
    where = syzygy._escape(str(data.path))
    kind = "error" if args.strict else "warning"
    messages = [(number, f"{syzygy._escape(reason)}" + (f": {_quote(line)}" if line else ""))
                for number, reason, line in data.skipped]
    messages += [(number, f"{kind}: {syzygy._escape(text)}") for number, text in data.warnings]
    for number, text in sorted(messages, key=lambda m: m[0]):
        print(f"{where}:{number}: {text}", file=sys.stderr)
    counts = f"{data.records.size} records, {len(data.skipped)} skipped"
    if args.strict and data.warnings:
        _error(f"{counts}; stopped by --strict, nothing written")
        return 1
    if data.records.size == 0:
        _error(f"{counts}; no record to compute in {data.path}, nothing written")
        return 2 if data.skipped else 1
    force = compute(data)
    try:
        if args.command == "plot":
            cmd_plot(data, force, output, args.tide)
        elif args.command == "table":
            cmd_table(data, force, output)
        else:
            cmd_stats(data, force)
    except OSError as e:
        _error(str(e))
        return 1
    if output is not None:
        _error(f"{counts}; wrote {output}")
    return 2 if data.skipped else 0


if __name__ == "__main__":
    sys.exit(main())
