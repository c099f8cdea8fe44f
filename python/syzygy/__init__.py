"""Where the Sun, the Moon and the planets are, on numpy arrays.

Every routine takes scalars or arrays, broadcasts them against each other with
numpy's rules, runs the compiled library over all elements with the GIL
released, and returns arrays of the broadcast shape (structured arrays where a
routine has several results). Times: ``jd`` a Julian Day, ``t`` Julian
centuries of 36525 days from J2000.0 (JD 2451545.0); angles in radians.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib
import re

import numpy as np

from . import _core

__all__ = [
    "DataFile", "PlanetTerms", "TermsError", "calendar", "delta_t", "eclipses",
    "gravity_force", "julian_day", "moon_position", "nutation", "phases",
    "read_data_file", "read_report", "record_jd", "rise_transit_set", "seasons",
    "sun_apparent", "tidal_acceleration",
]

__version__ = _core.version

_PACKAGE_TERMS = pathlib.Path(__file__).resolve().parent / "terms"


TermsError = _core.TermsError
TermsError.__doc__ = "The planetary terms files PLANETS.NDX and PLANETS.DAT cannot be read."
TermsError.__module__ = __name__


def _terms_prefix(folder=None) -> str:
    """The prefix for the terms files: folder when given; else the package's own
    terms folder; else the library's lookup (working folder, build, install)."""
    if folder is not None:
        return _core.find_terms_directory(os.fspath(folder))
    if (_PACKAGE_TERMS / "PLANETS.NDX").is_file():
        return str(_PACKAGE_TERMS) + os.sep
    return _core.find_terms_directory("")


_LOADABLE = set()  # prefixes whose Earth terms were read once


def _checked_prefix(folder=None) -> str:
    """The terms prefix for folder, after checking once that the Earth's terms
    can be read from it; raises TermsError otherwise, before any computation."""
    prefix = _terms_prefix(folder)
    if prefix not in _LOADABLE:
        if not _core.terms_load(prefix):
            where = os.fspath(folder) if folder is not None else prefix or os.getcwd()
            raise TermsError(f"cannot read PLANETS.NDX and PLANETS.DAT in {where}")
        _LOADABLE.add(prefix)
    return prefix


def _broadcast(*args):
    """The arguments as flat contiguous float64 arrays of one broadcast shape,
    and that shape."""
    arrays = np.broadcast_arrays(*[np.asarray(a, dtype=np.float64) for a in args])
    shape = arrays[0].shape if arrays else ()
    return [np.ascontiguousarray(a).reshape(-1) for a in arrays], shape


def _structured(names, columns, shape, dtypes=None):
    """A structured array of the given shape from flat columns."""
    dtypes = dtypes or {}
    dtype = np.dtype([(n, dtypes.get(n, np.float64)) for n in names])
    out = np.empty(int(np.prod(shape, dtype=np.int64)), dtype=dtype)
    for name, column in zip(names, columns):
        out[name] = column
    return out.reshape(shape)


FORCE_FIELDS = ("magnitude", "azimuth", "altitude", "z", "x", "y")


def gravity_force(date, hour, extra_hours, latitude, longitude, time_zone, *, terms=None):
    """The Sun's and the Moon's combined pull at a site, as the gravity program
    computes it for each record of a data file.

    Inputs (broadcast): ``date`` integer YYYYMMDD, or YYMMDD of the 1900s;
    ``hour`` local civil hour packed hh.mmss; ``extra_hours`` hours added to the
    Moon's instant only; ``latitude`` packed dd.mmss, north positive;
    ``longitude`` packed dd.mmss, WEST positive; ``time_zone`` hours east of
    Greenwich (Universal Time = local time - zone). ``terms``: folder of the
    terms files (default: the package's own).

    Returns a structured array with fields ``magnitude`` (N), ``azimuth``
    (radians from the south, positive westward, in (-pi, pi]), ``altitude``
    (radians), ``z`` toward the zenith, ``x`` toward the south, ``y`` toward the
    west (N). A record the program would not compute (a date that is not an
    integer, a value that is not finite) gives a row of NaN. Raises TermsError
    when the terms files cannot be read.

    What the force is: the sum of the Sun's and the Moon's pull on the Earth's
    whole mass, each G M M_earth / d**2 with d the distance between the centres
    of the Earth and the body (geocentric), drawn along the body's apparent
    topocentric direction at the site (no refraction). Not the pull on a
    kilogram at the site, nor the tidal acceleration: the site changes only the
    directions. The constants are rounded values: G M_sun M_earth = 8.004e44
    N m**2 (G = 6.67e-11 m**3 kg**-1 s**-2, M_sun = 2.0e30 kg, M_earth =
    6.0e24 kg) and G M_moon M_earth = 2.953476e37 N m**2 (M_moon = 7.38e22 kg).
    The Sun comes from the VSOP87 series of the terms files (FK5), the Moon from
    a truncated lunar series; IAU 1980 nutation and the apparent sidereal time;
    the Sun with aberration and parallax, the Moon with parallax; the series
    are evaluated at the record's UT (no Delta-T). Typical sizes: 3.58e22 N for
    the Sun at 1 AU, 2.0e20 N for the Moon at 384,400 km.

    Accuracy against JPL DE405 (tools/force_vs_de405.py: DE405 positions, ERFA
    reductions, the same constants; 600 records 1960-2059 at six sites): the
    magnitude within 3.1e-6 (relative) and the direction within 2.5e-5 rad
    (5.2 arcsec), nearly all from the Delta-T not applied (0.55 arcsec with
    DE405 read at TT = UT). A recomputation with current masses (DE405's GMs,
    CODATA 2018 G, as in astropy.constants) gives a magnitude 0.98% smaller:
    the two constants are 0.99% and 0.87% above those products; the 1% is the
    constants, not the positions.
    """
    (d, h, e, la, lo, tz), shape = _broadcast(date, hour, extra_hours, latitude, longitude, time_zone)
    columns = _core.gravity_force(d, h, e, la, lo, tz, _checked_prefix(terms))
    return _structured(FORCE_FIELDS, columns, shape)


def record_jd(date, hour, time_zone):
    """Julian Day (UT) of a record's instant as the gravity program takes it:
    the local ``date`` (YYYYMMDD or YYMMDD) and ``hour`` (hh.mmss) minus the
    ``time_zone`` (hours east), extra hours not included. NaN when invalid."""
    (d, h, tz), shape = _broadcast(date, hour, time_zone)
    return _core.record_jd(d, h, tz).reshape(shape)


def julian_day(year, month, day):
    """Julian Day of a calendar date: astronomical ``year`` (0 is 1 BC) and
    ``month`` 1..12, integers; ``day`` with the time of day as its fraction
    (0.5 is noon). Julian calendar up to 1582 October 4, Gregorian after.
    Non-integer years or months give NaN."""
    (y, m, dd), shape = _broadcast(year, month, day)
    return _core.julian_day(y, m, dd).reshape(shape)


def calendar(jd):
    """Calendar date and time of day of a Julian Day (0 <= jd < 1e9): a
    structured array with ``year``, ``month`` (integers), ``day`` (with its
    fraction), ``hour``, ``minute`` (integers) and ``second`` (not rounded).
    Julian calendar before 1582 October 15. Out-of-range jd: year -1 and NaN."""
    (j,), shape = _broadcast(jd)
    y, m, d, h, mi, s = _core.calendar(j)
    ints = {"year": np.int64, "month": np.int64, "hour": np.int64, "minute": np.int64}
    bad = np.isnan(y)
    cols = [np.where(bad, -1, np.nan_to_num(c)).astype(np.int64) if n in ints else c
            for n, c in zip(("year", "month", "day", "hour", "minute", "second"), (y, m, d, h, mi, s))]
    return _structured(("year", "month", "day", "hour", "minute", "second"), cols, shape, ints)


def delta_t(jd):
    """Delta-T = TT - UT in seconds at Julian Day ``jd``: observed values
    1620-1992 (extended linearly to 2000) and parabolas outside."""
    (j,), shape = _broadcast(jd)
    return _core.delta_t(j).reshape(shape)


def moon_position(t):
    """The Moon's geocentric ecliptic ``longitude`` and ``latitude`` (radians,
    mean equinox of date, no nutation) and ``radius``, the distance between the
    centres of the Earth and the Moon (km). ``t``: Julian centuries from
    J2000.0 (TT)."""
    (tt,), shape = _broadcast(t)
    return _structured(("longitude", "latitude", "radius"), _core.moon_position(tt), shape)


def nutation(t):
    """Nutation in longitude ``dpsi`` and in obliquity ``deps`` (radians, each
    under 20 arcsec), IAU 1980 theory (63 terms); ``t`` Julian centuries from
    J2000.0 (TT)."""
    (tt,), shape = _broadcast(t)
    return _structured(("dpsi", "deps"), _core.nutation(tt), shape)


class PlanetTerms:
    """The planetary series of a pair of terms files PLANETS.NDX and
    PLANETS.DAT, read and checked once, then shared read-only. Slot 0: the
    Earth, ecliptic and equinox of J2000.0; slots 1..8: Mercury to Neptune
    (slot 3 the Earth), ecliptic and equinox of date."""

    def __init__(self, terms, folder: str):
        self._terms = terms
        self._folder = folder

    @classmethod
    def load(cls, folder=None) -> "PlanetTerms":
        """The terms in ``folder`` (default: the package's own). Raises
        TermsError, naming the file and the fault, when they cannot be read."""
        folder = _terms_prefix(folder) or "."
        return cls(_core.PlanetTerms.load(folder), folder)

    @property
    def folder(self) -> str:
        """The folder the terms were read from."""
        return self._folder

    def heliocentric(self, slot, t):
        """Heliocentric ecliptic ``longitude``, ``latitude`` (radians) and
        ``radius`` vector (AU) of term ``slot`` 0..8, FK5 system; ``t`` Julian
        centuries from J2000.0 (TT). A slot outside 0..8 gives NaN."""
        (s, tt), shape = _broadcast(slot, t)
        columns = self._terms.heliocentric(s, tt)
        return _structured(("longitude", "latitude", "radius"), columns, shape)


def sun_apparent(jd_ut, latitude=0.0, longitude=0.0, height=0.0, *, terms=None):
    """The Sun's apparent topocentric place at Julian Day ``jd_ut`` (UT, used
    for every quantity, no Delta-T, no light time) for a site at ``latitude``
    (radians, north positive), ``longitude`` (radians, WEST positive) and
    ``height`` (m): ``right_ascension`` and ``declination`` (radians, true
    equator and equinox of date, with nutation, aberration and parallax),
    ``azimuth`` (radians from the south, positive westward) and ``altitude``
    (radians). Raises TermsError when the terms files cannot be read."""
    (j, la, lo, h), shape = _broadcast(jd_ut, latitude, longitude, height)
    columns = _core.sun_apparent(j, la, lo, h, _checked_prefix(terms))
    return _structured(("right_ascension", "declination", "azimuth", "altitude"), columns, shape)


TIDE_FIELDS = ("jd_ut", "jde", "up_nm_s2", "north_nm_s2", "east_nm_s2", "sun_up_nm_s2", "moon_up_nm_s2")


def tidal_acceleration(jd_ut, latitude, longitude, height=0.0, *, delta_t=None, gravimetric_factor=1.0,
                       tilt_factor=1.0, terms=None):
    """The Sun's and the Moon's tide-generating acceleration (their pull at the
    site less their pull at the Earth's centre) at Julian Day ``jd_ut`` (UT)
    for a site at geodetic ``latitude`` (radians, north positive),
    ``longitude`` (radians, EAST positive) and ``height`` (m above the WGS84
    ellipsoid), all broadcast.

    ``delta_t``: TT - UT in seconds (default: the library's table).
    ``gravimetric_factor`` multiplies the up component and ``tilt_factor`` the
    north and east ones (default 1: rigid Earth; about 1.16 and 0.69 for the
    elastic Earth). ``terms``: folder of the terms files.

    Returns a structured array with fields ``jd_ut``, ``jde`` (Julian Day, TT)
    and, in nm/s^2, ``up_nm_s2`` (along the ellipsoid normal, positive away
    from the Earth: gravity as read changes by -up), ``north_nm_s2``,
    ``east_nm_s2`` (the Sun and the Moon summed), ``sun_up_nm_s2`` and
    ``moon_up_nm_s2``. A latitude beyond +-pi/2 or a time that is not finite
    gives NaN. Raises TermsError when the terms files cannot be read.
    """
    dt = np.nan if delta_t is None else delta_t
    (j, la, lo, h, d, g, t), shape = _broadcast(jd_ut, latitude, longitude, height, dt, gravimetric_factor,
                                                tilt_factor)
    columns = _core.tidal_acceleration(j, la, lo, h, d, g, t, _checked_prefix(terms))
    return _structured(TIDE_FIELDS, (j,) + tuple(columns), shape)


_LUNATION = 29.530588861  # days


def phases(jd_start, jd_end):
    """The principal phases of the Moon with their instants in
    [``jd_start``, ``jd_end``) (Julian Ephemeris Days, TT), in time order: a
    structured array with ``jde`` and ``phase`` (0 new moon, 1 first quarter,
    2 full moon, 3 last quarter)."""
    jd_start, jd_end = float(jd_start), float(jd_end)
    dtype = [("jde", np.float64), ("phase", np.int64)]
    if not (np.isfinite(jd_start) and np.isfinite(jd_end)) or jd_end <= jd_start:
        return np.empty(0, dtype=dtype)
    # One probe per lunation from before the range to after it; each gives the
    # four phases of its lunation (the new moon that closes it).
    probes = np.arange(jd_start - 2 * _LUNATION, jd_end + 2 * _LUNATION, _LUNATION)
    jd, ph = np.meshgrid(probes, np.arange(4.0), indexing="ij")
    jde = _core.moon_phase(jd.reshape(-1), ph.reshape(-1))
    ph = ph.reshape(-1).astype(np.int64)
    keep = (jde >= jd_start) & (jde < jd_end)
    jde, ph = jde[keep], ph[keep]
    # Neighbouring probes can land in the same lunation: one row per instant.
    order = np.argsort(jde, kind="stable")
    jde, ph = jde[order], ph[order]
    distinct = np.ones(jde.size, dtype=bool)
    distinct[1:] = np.diff(jde) > 1.0
    return _structured(("jde", "phase"), (jde[distinct], ph[distinct]), (int(distinct.sum()),),
                       {"phase": np.int64})


def seasons(year_start, year_end):
    """The equinoxes and solstices of the astronomical years ``year_start`` to
    ``year_end`` inclusive: ``jde`` (Julian Ephemeris Day, TT), ``year`` and
    ``season`` (0 March equinox, 1 June solstice, 2 September equinox,
    3 December solstice)."""
    years = np.arange(int(year_start), int(year_end) + 1, dtype=np.float64)
    y, s = np.meshgrid(years, np.arange(4.0), indexing="ij")
    jde = _core.equinox_solstice(y.reshape(-1), s.reshape(-1))
    ints = {"year": np.int64, "season": np.int64}
    return _structured(("jde", "year", "season"),
                       (jde, y.reshape(-1).astype(np.int64), s.reshape(-1).astype(np.int64)),
                       (jde.size,), ints)


ECLIPSE_FIELDS = ("jde", "body", "kind", "magnitude", "semiduration_partial", "semiduration_total")


def eclipses(jd_start, jd_end, body="both"):
    """Eclipses with their greatest eclipse in [``jd_start``, ``jd_end``)
    (Julian Ephemeris Days, TT), in time order. ``body``: "solar", "lunar" or
    "both". Fields: ``jde``; ``body`` ("solar" or "lunar"); ``kind`` (1 total,
    2 annular, 3 annular-total, 4 non-central total, 5 non-central annular,
    6 partial, 7 penumbral); ``magnitude`` (solar: partial eclipses only;
    lunar: umbral, or penumbral for kind 7); ``semiduration_partial`` and
    ``semiduration_total`` (days, lunar only). NaN where a quantity does not
    apply."""
    if body not in ("solar", "lunar", "both"):
        raise ValueError(f"syzygy.eclipses: body must be 'solar', 'lunar' or 'both', not {body!r}")
    rows = []
    for lunar in (False, True):
        if body == "both" or body == ("lunar" if lunar else "solar"):
            name = "lunar" if lunar else "solar"
            rows += [(r[0], name) + tuple(r[1:]) for r in _core.eclipses(float(jd_start), float(jd_end), lunar)]
    rows.sort(key=lambda r: r[0])
    dtype = np.dtype([("jde", np.float64), ("body", "U5"), ("kind", np.int64), ("magnitude", np.float64),
                      ("semiduration_partial", np.float64), ("semiduration_total", np.float64)])
    return np.array(rows, dtype=dtype)


def rise_transit_set(t0, delta_t, alpha1, delta1, alpha2, delta2, alpha3, delta3, h0,
                     longitude, latitude):
    """Rising, transit and setting on day D at a site. ``t0``: 0h UT of day D in
    Julian centuries from J2000.0; ``delta_t``: TT - UT, seconds;
    ``alpha1..3``, ``delta1..3``: apparent right ascension and declination
    (radians) at 0h TT on days D-1, D, D+1; ``h0``: standard altitude (radians);
    ``longitude`` (radians, WEST positive) and ``latitude`` (radians) of the
    site. Fields ``rise``, ``transit``, ``set``: the fraction of day D after 0h
    UT times 2pi (radians); ``flags``: 0, 16 circumpolar, 32 never rises, plus
    64 when a refinement did not converge."""
    arrays, shape = _broadcast(t0, delta_t, alpha1, delta1, alpha2, delta2, alpha3, delta3, h0,
                               longitude, latitude)
    columns = _core.rise_transit_set(*arrays)
    return _structured(("rise", "transit", "set", "flags"), columns, shape, {"flags": np.int64})


# ---------------------------------------------------------------------------
# Data files and reports of the gravity program.

@dataclasses.dataclass
class DataFile:
    """A gravity data file. ``latitude``, ``longitude`` (packed dd.mmss,
    longitude WEST positive), ``time_zone`` (hours east), ``note``: the header
    line's site; ``titles``: the titles line's text; ``records``: a structured
    array with ``line`` (its number in the file), ``date``, ``hour``,
    ``extra_hours``; ``columns``: for each record, the text of each of its
    columns, the three leading values first and every further column after
    them (split at tabs when the line has any, else at white space);
    ``column_names``: names for the columns from the titles line (``columnN``
    where the titles run out);
    ``skipped``: (line number, text) of the lines that are not records."""

    path: pathlib.Path
    latitude: float
    longitude: float
    time_zone: float
    note: str
    titles: str
    records: np.ndarray
    columns: list
    column_names: list
    skipped: list


_WS = " \t\n\v\f\r"
_LEADING_THREE = re.compile(r"[ \t\v\f\r]*(\S+)[ \t\v\f\r]+(\S+)[ \t\v\f\r]+(\S+)")
_RECORD_DTYPE = np.dtype([("line", np.int64), ("date", np.int64), ("hour", np.float64),
                          ("extra_hours", np.float64)])


def _scan_header(line: str):
    """word, latitude, word, longitude, word, time zone, then an optional note;
    None when the three numbers cannot be read."""
    words = line.split(None, 6)
    if len(words) < 6:
        return None
    try:
        if any("_" in words[i] for i in (1, 3, 5)):
            return None
        values = [float(words[i]) for i in (1, 3, 5)]
    except ValueError:
        return None
    return values, (words[6].strip(_WS) if len(words) > 6 else "")


def _record_columns(line: str) -> list:
    """A record line's columns as text: its three leading values, then the
    rest split at tabs when it holds any, else at white space."""
    m = _LEADING_THREE.match(line)
    if m is None:
        return line.split()
    rest = line[m.end():].rstrip("\r")
    if "\t" in rest:
        extra = [f.strip(" \r") for f in rest.lstrip(" \t").split("\t")]
    else:
        extra = rest.split()
    return list(m.groups()) + extra


def read_data_file(path) -> DataFile:
    """Reads a gravity data file: the site header line, the titles line and the
    records, as the gravity program reads them. Raises ValueError naming the
    file when the header's latitude, longitude and time zone cannot be read
    (the program would ask for them), OSError when the file cannot be read."""
    path = pathlib.Path(path)
    text = path.read_bytes().decode("utf-8", errors="surrogateescape")
    # Header and titles: a line each, the white space (blank lines included)
    # after each one skipped.
    pos, line_no = 0, 1
    heads = []
    for _ in range(2):
        end = text.find("\n", pos)
        end = len(text) if end < 0 else end
        heads.append((line_no, text[pos:end]))
        pos = end
        while pos < len(text) and text[pos] in _WS:
            line_no += text[pos] == "\n"
            pos += 1
    site = _scan_header(heads[0][1])
    if site is None:
        raise ValueError(f"{path}:1: the header line does not hold the site's latitude, "
                         f"longitude and time zone")
    (latitude, longitude, time_zone), note = site
    titles = heads[1][1]
    rows, columns, skipped = [], [], []
    body = text[pos:].split("\n") if pos < len(text) else []
    for offset, line in enumerate(body):
        number = line_no + offset
        if line.strip(_WS) == "":
            continue
        parsed = _core.parse_record(line.encode("utf-8", "surrogateescape"))
        if parsed is None:
            skipped.append((number, line))
            continue
        rows.append((number,) + tuple(parsed))
        columns.append(_record_columns(line))
    records = np.array(rows, dtype=_RECORD_DTYPE)
    title_fields = [t.strip(" \r") for t in (titles.split("\t") if "\t" in titles else titles.split())]
    width = max((len(c) for c in columns), default=3)
    names = title_fields[:width]
    names += [f"column{i + 1}" for i in range(len(names), width)]
    return DataFile(path, latitude, longitude, time_zone, note, titles, records, columns, names, skipped)


_REPORT_FIELDS = ("date", "hour") + FORCE_FIELDS
_REPORT_ORDER = ("date", "hour", "magnitude", "azimuth", "altitude", "z", "x", "y")


def read_report(path) -> np.ndarray:
    """Reads a gravity report: a structured array with ``date``, ``hour`` (as
    printed) and ``magnitude`` (N), ``azimuth``, ``altitude`` (radians), ``z``,
    ``x``, ``y`` (N) as printed (six significant digits). Raises ValueError
    naming the file and line of a malformed record line."""
    path = pathlib.Path(path)
    lines = path.read_text(encoding="utf-8", errors="surrogateescape").split("\n")
    start = next((i for i, l in enumerate(lines) if "date\th locale\tF(N)" in l), None)
    if start is None:
        raise ValueError(f"{path}: no column header line (date, h locale, F(N) ...)")
    rows = []
    for i in range(start + 1, len(lines)):
        fields = lines[i].split()
        if not fields:
            continue
        if len(fields) != 8:
            raise ValueError(f"{path}:{i + 1}: expected 8 values, found {len(fields)}")
        try:
            rows.append((int(fields[0]),) + tuple(float(f) for f in fields[1:]))
        except ValueError:
            raise ValueError(f"{path}:{i + 1}: not a report line: {lines[i]!r}") from None
    dtype = np.dtype([("date", np.int64)] + [(n, np.float64) for n in _REPORT_ORDER[1:]])
    return np.array(rows, dtype=dtype)
