"""Where the Sun, the Moon and the planets are, on numpy arrays.

Every routine takes scalars or arrays, broadcasts them against each other with
numpy's rules, runs the compiled library over all elements with the GIL
released, and returns arrays of the broadcast shape (structured arrays where a
routine has several results). Times: ``jd`` a Julian Day, ``t`` Julian
centuries of 36525 days from J2000.0 (JD 2451545.0); angles in radians.

A long call computes in blocks and looks for a pending signal between them:
Ctrl-C stops it within a fraction of a second with KeyboardInterrupt. The
event searches (``phases``, ``seasons``, ``eclipses``) cover at most
``MAX_SPAN_YEARS`` years per call and raise ValueError past that.

>>> import syzygy
>>> float(syzygy.julian_day(2000, 1, 1.5))
2451545.0
"""

import dataclasses as _dataclasses
import errno as _errno
import os as _os
import pathlib as _pathlib

import numpy as _np

from . import _core

__all__ = [
    "DataFile", "ECLIPSE_FIELDS", "FORCE_FIELDS", "MAX_SPAN_YEARS", "PlanetTerms", "TermsError",
    "calendar", "delta_t", "eclipses", "gravity_force", "julian_day", "moon_position", "nutation",
    "phases", "read_data_file", "read_report", "record_jd", "rise_transit_set", "seasons",
    "sun_apparent", "TIDE_FIELDS", "tidal_acceleration",
]

__version__ = _core.version


def __dir__():
    """The public names only: those of __all__ and the version."""
    return sorted(__all__ + ["__version__"])


MAX_SPAN_YEARS = int(_core.max_span_years)  # longest range of one event search

_PACKAGE_TERMS = _pathlib.Path(__file__).resolve().parent / "terms"


TermsError = _core.TermsError
TermsError.__doc__ = ("The planetary terms files PLANETS.NDX and PLANETS.DAT (with their digest "
                      "file PLANETS.SUM) cannot be read or fail the checks every front-end "
                      "applies; the message names the file and the fault.")
TermsError.__module__ = __name__


def _terms_prefix(folder=None) -> str:
    """The prefix for the terms files: folder when given (a path, or a
    PlanetTerms for the folder it was read from); else the package's own terms
    folder; else the library's lookup (working folder, build, install)."""
    if isinstance(folder, PlanetTerms):
        folder = folder.folder
    if isinstance(folder, Ephemeris):
        raise TypeError("this routine computes on the planetary series: terms= takes their folder or a "
                        "PlanetTerms, not an Ephemeris")
    if folder is not None:
        return _core.find_terms_directory(_os.fspath(folder))
    if (_PACKAGE_TERMS / "PLANETS.NDX").is_file():
        return str(_PACKAGE_TERMS) + _os.sep
    return _core.find_terms_directory("")


def _checked_prefix(folder=None) -> str:
    """The terms prefix for folder, after the pair there passed the checks the
    gravity program applies before its first record (every slot; done once per
    prefix); raises TermsError otherwise, before any computation."""
    prefix = _terms_prefix(folder)
    _core.check_terms(prefix)
    return prefix


def _broadcast(*args):
    """The arguments as flat contiguous float64 arrays of one broadcast shape,
    and that shape."""
    arrays = _np.broadcast_arrays(*[_np.asarray(a, dtype=_np.float64) for a in args])
    shape = arrays[0].shape if arrays else ()
    return [_np.ascontiguousarray(a).reshape(-1) for a in arrays], shape


def _structured(names, columns, shape, dtypes=None):
    """A structured array of the given shape from flat columns."""
    dtypes = dtypes or {}
    dtype = _np.dtype([(n, dtypes.get(n, _np.float64)) for n in names])
    out = _np.empty(int(_np.prod(shape, dtype=_np.int64)), dtype=dtype)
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
    terms files or a PlanetTerms (default: the package's own), or an Ephemeris
    for the Sun's and the Moon's places from a JPL kernel.

    Returns a structured array with fields ``magnitude`` (N), ``azimuth``
    (radians from the south, positive westward, in (-pi, pi]), ``altitude``
    (radians), ``z`` toward the zenith, ``x`` toward the south, ``y`` toward the
    west (N). A record the program would not compute (a date that is not an
    integer, a value that is not finite) gives a row of NaN. Raises TermsError
    when the terms files cannot be read; with an Ephemeris, EphemerisError
    naming the first record whose instant the kernel does not cover, the
    instant and the kernel's span.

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

    With an Ephemeris: the Sun's and the Moon's apparent topocentric places
    from the kernel (light time, deflection, aberration, IAU 2006/2000B frame
    of date, TT = UT + the library's Delta-T) and their geocentric distances;
    the instants and constants as above. On DE405 in 2024 January the result
    agrees with the series' within 1.6e-5 of the magnitude.
    """
    (d, h, e, la, lo, tz), shape = _broadcast(date, hour, extra_hours, latitude, longitude, time_zone)
    if isinstance(terms, Ephemeris):
        return _structured(FORCE_FIELDS, _core.gravity_force_kernel(d, h, e, la, lo, tz, terms._kernel), shape)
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
    Non-integer years or months give NaN.

    >>> syzygy.julian_day(1957, 10, 4.81)  # Sputnik 1's launch
    array(2436116.31)
    >>> syzygy.julian_day([1582, 1582], 10, [4.0, 15.0])  # the calendar reform
    array([2299159.5, 2299160.5])
    """
    (y, m, dd), shape = _broadcast(year, month, day)
    return _core.julian_day(y, m, dd).reshape(shape)


def calendar(jd):
    """Calendar date and time of day of a Julian Day (0 <= jd < 1e9): a
    structured array with ``year``, ``month`` (integers), ``day`` (with its
    fraction), ``hour``, ``minute`` (integers) and ``second`` (not rounded).
    Julian calendar before 1582 October 15. Out-of-range jd: year -1 and NaN.

    >>> c = syzygy.calendar(2451545.0)
    >>> c[["year", "month", "hour", "minute"]].tolist(), float(c["day"])
    ((2000, 1, 12, 0), 1.5)
    """
    (j,), shape = _broadcast(jd)
    y, m, d, h, mi, s = _core.calendar(j)
    ints = {"year": _np.int64, "month": _np.int64, "hour": _np.int64, "minute": _np.int64}
    bad = _np.isnan(y)
    cols = [_np.where(bad, -1, _np.nan_to_num(c)).astype(_np.int64) if n in ints else c
            for n, c in zip(("year", "month", "day", "hour", "minute", "second"), (y, m, d, h, mi, s))]
    return _structured(("year", "month", "day", "hour", "minute", "second"), cols, shape, ints)


def delta_t(jd):
    """Delta-T = TT - UT in seconds at Julian Day ``jd`` (UT). Before 1620: two
    parabolas in time (before 948 and from 948), with a jump of about 5 s at
    1620.0. 1620-1990: a table every two years; 1992 to the end of 2022: yearly
    observed values, linear between entries. After the last observed value
    (69.2 s, 2022 November 29): a cubic that starts from it with its last
    decade's mean rate and meets the long-term parabola -20 + 32 u^2 s (u in
    centuries from 1820) with equal value and rate a century later (about 73 s
    in 2030, 99 s in 2050); that parabola beyond. NaN gives NaN.

    >>> round(float(syzygy.delta_t(2451545.0)), 1)  # 2000 January 1.5
    63.8
    """
    (j,), shape = _broadcast(jd)
    return _core.delta_t(j).reshape(shape)


def moon_position(t):
    """The Moon's geocentric ecliptic ``longitude`` and ``latitude`` (radians,
    mean equinox of date, no nutation) and ``radius``, the distance between the
    centres of the Earth and the Moon (km). ``t``: Julian centuries from
    J2000.0 (TT).

    >>> m = syzygy.moon_position(-0.077221081451)  # 1992 April 12, 0h TT
    >>> [round(float(v), 1) for v in (_np.degrees(m["longitude"]), m["radius"])]
    [133.2, 368409.7]
    """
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
    PLANETS.DAT, read and checked once (every slot's content, and both files
    against the SHA-256 digests in PLANETS.SUM beside them), then shared
    read-only. Slot 0: the Earth, ecliptic and equinox of J2000.0; slots 1..8:
    Mercury to Neptune (slot 3 the Earth), ecliptic and equinox of date.

    >>> venus = syzygy.PlanetTerms.load().heliocentric(2, -0.070321697467)  # 1992 December 20
    >>> round(float(_np.degrees(venus["latitude"])), 4), round(float(venus["radius"]), 6)
    (-2.6206, 0.724602)
    """

    def __init__(self, terms, folder: str):
        self._terms = terms
        self._folder = folder

    @classmethod
    def load(cls, folder=None) -> "PlanetTerms":
        """The terms in ``folder`` (default: the package's own). Raises
        TermsError, naming the file and the fault, when they cannot be read
        or fail a check."""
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


EphemerisError = _core.EphemerisError
EphemerisError.__doc__ = ("A JPL kernel that cannot be read (a truncated or hostile file) or that does not "
                          "cover an instant; the message names the file and the fault, or the instant and "
                          "the kernel's span.")
EphemerisError.__module__ = __name__


class Ephemeris:
    """A JPL planetary kernel (an SPK file of segment types 2 and 3, such as
    DE405, DE421 or DE440), mapped and checked once, then shared read-only.
    Pass it as ``terms=`` to ``gravity_force``, ``sun_apparent`` and
    ``tidal_acceleration`` for the Sun's and the Moon's places from the kernel;
    the routines that compute on the planetary series alone refuse it with
    TypeError.
    """

    def __init__(self, kernel, path: str):
        self._kernel = kernel
        self._path = path

    @classmethod
    def load(cls, path) -> "Ephemeris":
        """The kernel at ``path``. Raises FileNotFoundError when there is no
        such file, and EphemerisError, naming the file and the fault, when it
        cannot be read as a kernel."""
        path = _os.fspath(path)
        if not _os.path.exists(path):
            raise FileNotFoundError(_errno.ENOENT, "no such kernel file", path)
        return cls(_core.Ephemeris.load(path), path)

    @property
    def path(self) -> str:
        """The file the kernel was read from."""
        return self._path

    def span(self, target=3, center=0):
        """The Julian Days (TDB) over which the kernel places NAIF body
        ``target`` against ``center`` (default: the Earth-Moon barycentre
        against the solar system's barycentre)."""
        return self._kernel.span(int(target), int(center))

    def __repr__(self):
        return f"syzygy.Ephemeris.load({self._path!r})"


__all__ += ["Ephemeris", "EphemerisError"]


def sun_apparent(jd_ut, latitude=0.0, longitude=0.0, height=0.0, *, terms=None):
    """The Sun's apparent topocentric place at Julian Day ``jd_ut`` (UT, used
    for every quantity, no Delta-T, no light time) for a site at ``latitude``
    (radians, north positive), ``longitude`` (radians, WEST positive) and
    ``height`` (m): ``right_ascension`` and ``declination`` (radians, true
    equator and equinox of date, with nutation, aberration and parallax),
    ``azimuth`` (radians from the south, positive westward) and ``altitude``
    (radians). Raises TermsError when the terms files cannot be read.

    ``terms``: folder of the terms files or a PlanetTerms (default: the
    package's own), or an Ephemeris: then the place is the kernel's apparent
    topocentric place (light time, deflection, aberration, IAU 2006/2000B
    frame of date) at TT = UT + the library's Delta-T, and an instant the
    kernel does not cover raises EphemerisError."""
    (j, la, lo, h), shape = _broadcast(jd_ut, latitude, longitude, height)
    if isinstance(terms, Ephemeris):
        columns = _core.sun_apparent_kernel(j, la, lo, h, terms._kernel)
        return _structured(("right_ascension", "declination", "azimuth", "altitude"), columns, shape)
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
    elastic Earth). ``terms``: folder of the terms files or a PlanetTerms, or
    an Ephemeris for the Sun's and the Moon's places from a JPL kernel (IAU
    2006/2000B rotation; within 0.0001 nm/s^2 of DE405 through ERFA's
    2006/2000A rotation); an instant the kernel does not cover then raises
    EphemerisError.

    Returns a structured array with fields ``jd_ut``, ``jde`` (Julian Day, TT)
    and, in nm/s^2, ``up_nm_s2`` (along the ellipsoid normal, positive away
    from the Earth: gravity as read changes by -up), ``north_nm_s2``,
    ``east_nm_s2`` (the Sun and the Moon summed), ``sun_up_nm_s2`` and
    ``moon_up_nm_s2``. A latitude beyond +-pi/2 or a time that is not finite
    gives NaN. Raises TermsError when the terms files cannot be read.
    """
    dt = _np.nan if delta_t is None else delta_t
    (j, la, lo, h, d, g, t), shape = _broadcast(jd_ut, latitude, longitude, height, dt, gravimetric_factor,
                                                tilt_factor)
    if isinstance(terms, Ephemeris):
        columns = _core.tidal_acceleration_kernel(j, la, lo, h, d, g, t, terms._kernel)
    else:
        columns = _core.tidal_acceleration(j, la, lo, h, d, g, t, _checked_prefix(terms))
    return _structured(TIDE_FIELDS, (j,) + tuple(columns), shape)


_LUNATION = 29.530588861  # days


def _check_span(routine: str, days: float) -> None:
    """Raises ValueError when a search range of days is longer than MAX_SPAN_YEARS."""
    if days > 366.0 * MAX_SPAN_YEARS:
        raise ValueError(f"syzygy.{routine}: range longer than {MAX_SPAN_YEARS} years")


def phases(jd_start, jd_end):
    """The principal phases of the Moon with their instants in
    [``jd_start``, ``jd_end``) (Julian Ephemeris Days, TT), in time order: a
    structured array with ``jde`` and ``phase`` (0 new moon, 1 first quarter,
    2 full moon, 3 last quarter). A range longer than ``MAX_SPAN_YEARS`` years
    raises ValueError.

    >>> p = syzygy.phases(2443190.0, 2443200.0)  # the new moon of 1977 February 18
    >>> p["phase"].tolist(), round(float(p["jde"][0]), 3)
    ([0], 2443192.651)
    """
    jd_start, jd_end = float(jd_start), float(jd_end)
    dtype = [("jde", _np.float64), ("phase", _np.int64)]
    if not (_np.isfinite(jd_start) and _np.isfinite(jd_end)) or jd_end <= jd_start:
        return _np.empty(0, dtype=dtype)
    _check_span("phases", jd_end - jd_start)
    # One probe per lunation from before the range to after it; each gives the
    # four phases of its lunation (the new moon that closes it).
    probes = _np.arange(jd_start - 2 * _LUNATION, jd_end + 2 * _LUNATION, _LUNATION)
    jd, ph = _np.meshgrid(probes, _np.arange(4.0), indexing="ij")
    jde = _core.moon_phase(jd.reshape(-1), ph.reshape(-1))
    ph = ph.reshape(-1).astype(_np.int64)
    keep = (jde >= jd_start) & (jde < jd_end)
    jde, ph = jde[keep], ph[keep]
    # Neighbouring probes can land in the same lunation: one row per instant.
    order = _np.argsort(jde, kind="stable")
    jde, ph = jde[order], ph[order]
    distinct = _np.ones(jde.size, dtype=bool)
    distinct[1:] = _np.diff(jde) > 1.0
    return _structured(("jde", "phase"), (jde[distinct], ph[distinct]), (int(distinct.sum()),),
                       {"phase": _np.int64})


def seasons(year_start, year_end):
    """The equinoxes and solstices of the astronomical years ``year_start`` to
    ``year_end`` inclusive: ``jde`` (Julian Ephemeris Day, TT), ``year`` and
    ``season`` (0 March equinox, 1 June solstice, 2 September equinox,
    3 December solstice). The years must be integers; a range of more than
    ``MAX_SPAN_YEARS`` years raises ValueError.

    >>> s = syzygy.seasons(1962, 1962)
    >>> s["season"].tolist(), round(float(s["jde"][1]), 3)  # the June solstice
    ([0, 1, 2, 3], 2437837.392)
    """
    first, last = float(year_start), float(year_end)
    if not (first.is_integer() and last.is_integer()):
        raise ValueError(f"syzygy.seasons: years must be integers, not {year_start!r} and {year_end!r}")
    if last - first + 1 > MAX_SPAN_YEARS:
        raise ValueError(f"syzygy.seasons: range longer than {MAX_SPAN_YEARS} years")
    years = _np.arange(int(first), int(last) + 1, dtype=_np.float64)
    y, s = _np.meshgrid(years, _np.arange(4.0), indexing="ij")
    jde = _core.equinox_solstice(y.reshape(-1), s.reshape(-1))
    ints = {"year": _np.int64, "season": _np.int64}
    return _structured(("jde", "year", "season"),
                       (jde, y.reshape(-1).astype(_np.int64), s.reshape(-1).astype(_np.int64)),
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
    apply. A range longer than ``MAX_SPAN_YEARS`` years raises ValueError.

    >>> e = syzygy.eclipses(2460400.5, 2460420.5)  # 2024 April
    >>> e[["body", "kind"]].tolist(), round(float(e["jde"][0]), 1)
    ([('solar', 1)], 2460409.3)
    """
    if body not in ("solar", "lunar", "both"):
        raise ValueError(f"syzygy.eclipses: body must be 'solar', 'lunar' or 'both', not {body!r}")
    rows = []
    for lunar in (False, True):
        if body == "both" or body == ("lunar" if lunar else "solar"):
            name = "lunar" if lunar else "solar"
            rows += [(r[0], name) + tuple(r[1:]) for r in _core.eclipses(float(jd_start), float(jd_end), lunar)]
    rows.sort(key=lambda r: r[0])
    dtype = _np.dtype([("jde", _np.float64), ("body", "U5"), ("kind", _np.int64), ("magnitude", _np.float64),
                      ("semiduration_partial", _np.float64), ("semiduration_total", _np.float64)])
    return _np.array(rows, dtype=dtype)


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
    return _structured(("rise", "transit", "set", "flags"), columns, shape, {"flags": _np.int64})


# ---------------------------------------------------------------------------
# Data files and reports of the gravity program.

@_dataclasses.dataclass
class DataFile:
    """A gravity data file as the gravity program reads it.

    ``latitude``, ``longitude`` (packed dd.mmss, longitude WEST positive),
    ``time_zone`` (hours east of Greenwich), ``note``: the header line's site;
    ``titles``: the titles line's text; ``records``: a structured array with
    ``line`` (its number in the file), ``date``, ``hour``, ``extra_hours``, one
    row per line that passed the program's record checks; ``columns``: for
    each record, the text of each of its columns, the three leading values
    first and every further column after them (split at tabs when the line has
    any, else at white space); ``column_names``: names for the columns from the
    titles line (``columnN`` where the titles run out); ``skipped``: (line
    number, reason, text) of each line that is not a record, in file order;
    ``warnings``: (line number, text) of the likely slips the program names
    (a zone that disagrees with the longitude, two-digit years among 8-digit
    dates or far from their neighbours)."""

    path: _pathlib.Path
    latitude: float
    longitude: float
    time_zone: float
    note: str
    titles: str
    records: _np.ndarray
    columns: list
    column_names: list
    skipped: list
    warnings: list


_RECORD_DTYPE = _np.dtype([("line", _np.int64), ("date", _np.int64), ("hour", _np.float64),
                           ("extra_hours", _np.float64)])


def read_data_file(path) -> DataFile:
    """Reads a gravity data file: the site header line, the titles line and the
    records, with the gravity program's own reader and checks (every number a
    whole decimal token, real calendar dates, hours hh.mmss below 24, the site
    within range; lines of at most 1 MiB, headers of at most 512 bytes; a
    carriage return before a line feed dropped).

    Raises ValueError naming the file and line when the header does not hold a
    sound site (the program would ask for it) or is too long, OSError when the
    file cannot be opened or read. A line that is not a record is listed in
    ``skipped`` with its reason; it never reaches ``records``.
    """
    path = _pathlib.Path(path)
    with open(path, "rb") as f:
        status, fault_line, fault, read_errno, *rest = _core.read_data_file(f.fileno())
    if status == "read":
        raise OSError(read_errno, _os.strerror(read_errno), str(path))
    if status == "memory":
        raise MemoryError(f"{path}:{fault_line}: out of memory while reading the file")
    if status == "header":
        raise ValueError(f"{path}:{fault_line}: {fault}")
    (latitude, longitude, time_zone, note, titles, line, date, hour, extra,
     columns, skipped, warnings) = rest
    records = _np.empty(line.size, dtype=_RECORD_DTYPE)
    records["line"], records["date"], records["hour"], records["extra_hours"] = line, date, hour, extra
    title_fields = [t.strip(" \r") for t in (titles.split("\t") if "\t" in titles else titles.split())]
    width = max((len(c) for c in columns), default=3)
    names = title_fields[:width]
    names += [f"column{i + 1}" for i in range(len(names), width)]
    return DataFile(path, latitude, longitude, time_zone, note, titles, records, columns, names,
                    skipped, warnings)


def _escape(text: str) -> str:
    """text (as read_data_file gives it) with every character a terminal would
    act on written as an escape: \\r, \\n, \\e, \\xHH."""
    return _core.escape_for_terminal(text.encode("utf-8", "surrogateescape"))


_REPORT_FIELDS = ("date", "hour") + FORCE_FIELDS
_REPORT_ORDER = ("date", "hour", "magnitude", "azimuth", "altitude", "z", "x", "y")


def read_report(path) -> _np.ndarray:
    """Reads a gravity report: a structured array with ``date``, ``hour`` (as
    printed) and ``magnitude`` (N), ``azimuth``, ``altitude`` (radians), ``z``,
    ``x``, ``y`` (N) as printed (six significant digits). Raises ValueError
    naming the file and line of a malformed record line."""
    path = _pathlib.Path(path)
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
    dtype = _np.dtype([("date", _np.int64)] + [(n, _np.float64) for n in _REPORT_ORDER[1:]])
    return _np.array(rows, dtype=dtype)
