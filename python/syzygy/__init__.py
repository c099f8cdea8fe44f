"""Where the Sun, the Moon and the planets are, on numpy arrays.

Every routine takes scalars or arrays, broadcasts them against each other with
numpy's rules, runs the compiled library over all elements with the GIL
released, and returns arrays of the broadcast shape (structured arrays where a
routine has several results). Times: ``jd`` a Julian Day, ``t`` Julian
centuries of 36525 days from J2000.0 (JD 2451545.0); angles in radians.

A long call computes in blocks and looks for a pending signal between them:
Ctrl-C stops it within a fraction of a second with KeyboardInterrupt. The
event searches (``phases``, ``seasons``, ``eclipses`` and the local eclipse
searches) cover at most ``MAX_SPAN_YEARS`` years per call, rising, setting
and twilight at most 400 years, and raise ValueError past that. Routines at a
site take its geodetic latitude and east longitude in radians and its height
in metres; ``zone`` is a name of the system's time-zone database
("Europe/Oslo") or hours east of Greenwich ("-5").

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
    "DataFile", "DAY_STATES", "ECLIPSE_FIELDS", "FORCE_FIELDS", "LUNAR_CONTACTS", "MAX_SPAN_YEARS",
    "MOON_FIELDS", "MOON_PHASE_NAMES", "PHASE_NAMES", "PlanetTerms", "RISE_SET_DAY_FIELDS", "RISE_SET_KINDS",
    "SEASON_NAMES", "SOLAR_CONTACTS", "TermsError", "TIDE_FIELDS", "TWILIGHT_FIELDS", "TWILIGHT_STATES",
    "calendar", "delta_t", "eclipses", "gravity_force", "julian_day", "local_lunar_eclipses",
    "local_solar_eclipses", "local_time", "moon_position", "moon_tonight", "nutation", "phases",
    "read_data_file", "read_report", "record_jd", "rise_set_days", "rise_set_events", "rise_transit_set",
    "seasons", "sun_apparent", "tidal_acceleration", "twilight",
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
    if isinstance(folder, Sky):
        folder = folder._terms if folder._terms is not None else folder._kernel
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


def _sky(terms=None):
    """The sky a routine takes its places from: a Sky as given, an Ephemeris's
    kernel, else the series of the checked terms of terms (as
    _checked_prefix), made once per prefix."""
    if isinstance(terms, Sky):
        return terms._sky
    if isinstance(terms, Ephemeris):
        return terms._as_sky()
    return _core.Sky.of_terms(_checked_prefix(terms))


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
    columns = _core.gravity_force(d, h, e, la, lo, tz, _sky(terms))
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
    against the SHA-256 digests in PLANETS.SUM beside them; a pair without
    PLANETS.SUM is read after one UserWarning saying so), then shared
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
    DE405, DE421 or DE440), read whole into memory and checked once, then shared read-only (a later change to the file changes nothing).
    Pass it as ``terms=`` to ``gravity_force``, ``sun_apparent``,
    ``tidal_acceleration``, ``rise_set_events``, ``rise_set_days``,
    ``twilight``, ``local_solar_eclipses``, ``local_lunar_eclipses`` and
    ``moon_tonight`` for the places from the kernel (an instant it does not cover raises
    EphemerisError); the routines that compute on the planetary series alone
    refuse it with TypeError.
    """

    def __init__(self, kernel, path: str):
        self._kernel = kernel
        self._path = path
        self._sky = None

    def _as_sky(self):
        """The sky of this kernel alone, made once."""
        if self._sky is None:
            self._sky = _core.Sky(self._kernel)
        return self._sky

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


class Sky:
    """Where the places come from: the planetary series of a PlanetTerms, a
    JPL kernel (an Ephemeris), or both (the kernel for the bodies it holds,
    the series for the rest); immutable, shared by any number of threads.
    Pass it as ``terms=`` wherever a PlanetTerms or an Ephemeris is taken.

    >>> syzygy.Sky(syzygy.PlanetTerms.load()).source("moon")
    'series'
    """

    def __init__(self, terms=None, kernel=None):
        if isinstance(terms, Ephemeris) and kernel is None:
            terms, kernel = None, terms
        if terms is not None and not isinstance(terms, PlanetTerms):
            terms = PlanetTerms.load(terms)
        if kernel is not None and not isinstance(kernel, Ephemeris):
            kernel = Ephemeris.load(kernel)
        if terms is None and kernel is None:
            terms = PlanetTerms.load()
        self._terms, self._kernel = terms, kernel
        if kernel is None:
            self._sky = _core.Sky(terms._terms)
        elif terms is None:
            self._sky = _core.Sky(kernel._kernel)
        else:
            self._sky = _core.Sky(kernel._kernel, terms._terms)

    @property
    def description(self) -> str:
        """Its sources, in words."""
        return self._sky.description

    def source(self, body) -> str:
        """Where ``body``'s places come from: "series", "kernel" or "none"."""
        return self._sky.source(_body_code("Sky.source", body))

    def span(self, body):
        """The Julian Days over which ``body`` is placed: TDB for a kernel, UT
        for the series (infinite where they have no limit)."""
        return self._sky.span(_body_code("Sky.span", body))

    def __repr__(self):
        return f"<syzygy.Sky: {self.description}>"


__all__ += ["Ephemeris", "EphemerisError", "Sky"]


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
    columns = _core.sun_apparent(j, la, lo, h, _sky(terms))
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
    ``moon_up_nm_s2``. A latitude beyond +-pi/2 (+-pi/2 is the pole), a
    height outside -12 km .. 100,000 km or a time that is not finite gives
    NaN. Raises TermsError when the terms files cannot be read.
    """
    dt = _np.nan if delta_t is None else delta_t
    (j, la, lo, h, d, g, t), shape = _broadcast(jd_ut, latitude, longitude, height, dt, gravimetric_factor,
                                                tilt_factor)
    columns = _core.tidal_acceleration(j, la, lo, h, d, g, t, _sky(terms))
    return _structured(TIDE_FIELDS, (j,) + tuple(columns), shape)


def _range_scale(routine: str, scale: str) -> bool:
    """Whether a range given in scale ("tt" or "ut") is in UT; ValueError for another scale."""
    if scale not in ("tt", "ut"):
        raise ValueError(f"syzygy.{routine}: scale must be 'tt' or 'ut', not {scale!r}")
    return scale == "ut"


def _delta_t_arg(delta_t) -> float:
    """delta_t as the compiled searches take it: seconds, NaN for the library's Delta-T."""
    return _np.nan if delta_t is None else float(delta_t)


MOON_PHASE_NAMES = tuple(_core.moon_phase_names)  # the eight, in the order of a lunation
PHASE_NAMES = MOON_PHASE_NAMES[::2]  # the four principal phases by their codes 0..3
SEASON_NAMES = ("march equinox", "june solstice", "september equinox", "december solstice")


def phases(jd_start, jd_end, *, scale="tt", delta_t=None):
    """The principal phases of the Moon with their instants in
    [``jd_start``, ``jd_end``), in time order. The range is in Julian
    Ephemeris Days (TT) by default, in Julian Days of UT with ``scale="ut"``
    (as almanac's FROM and TO). ``delta_t``: TT - UT in seconds (default: the
    library's Delta-T at each instant).

    A structured array with ``jde`` (TT), ``jd_ut`` (UT) and ``phase`` (0 new
    moon, 1 first quarter, 2 full moon, 3 last quarter; ``PHASE_NAMES[phase]``
    is its name). A range longer than ``MAX_SPAN_YEARS`` years raises
    ValueError.

    >>> p = syzygy.phases(2443190.0, 2443200.0)  # the new moon of 1977 February 18
    >>> p["phase"].tolist(), round(float(p["jde"][0]), 3)
    ([0], 2443192.651)
    """
    ut = _range_scale("phases", scale)
    jde, jd_ut, phase = _core.phases_between(float(jd_start), float(jd_end), ut, _delta_t_arg(delta_t))
    return _structured(("jde", "jd_ut", "phase"), (jde, jd_ut, phase), (jde.size,), {"phase": _np.int64})


# The years over which the seasons' series (polynomials in time) keep each
# year's four events in order between its neighbours'.
_SEASON_YEARS = (-15000, 20000)


def seasons(year_start, year_end, *, delta_t=None):
    """The equinoxes and solstices of the astronomical years ``year_start`` to
    ``year_end`` inclusive: ``jde`` (Julian Ephemeris Day, TT), ``jd_ut`` (UT,
    with ``delta_t`` seconds, default the library's Delta-T), ``year`` and
    ``season`` (0 March equinox, 1 June solstice, 2 September equinox,
    3 December solstice; ``SEASON_NAMES[season]`` is its name). The years must
    be integers from -15000 to 20000 (beyond, the series' polynomials no
    longer keep the seasons in order: ValueError); a range of more than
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
    fields, ints = ("jde", "jd_ut", "year", "season"), {"year": _np.int64, "season": _np.int64}
    if last < first:
        return _structured(fields, ([], [], [], []), (0,), ints)
    if first < _SEASON_YEARS[0] or last > _SEASON_YEARS[1]:
        raise ValueError(f"syzygy.seasons: years {year_start!r} to {year_end!r} reach beyond "
                         f"{_SEASON_YEARS[0]}..{_SEASON_YEARS[1]}, where the series keep the seasons in order")
    # The span from a day before the first year's March equinox to a day
    # after the last one's December solstice, in TT: exactly the years' events.
    start, end = _core.season_instant(first, 0) - 1, _core.season_instant(last, 3) + 1
    jde, jd_ut, season = _core.seasons_between(start, end, False, _delta_t_arg(delta_t))
    count = 4 * (int(last) - int(first) + 1)
    if jde.size != count or not _np.array_equal(season, _np.arange(count) % 4):
        # Far from the present the series' polynomials in time no longer keep
        # each year's events in order between its neighbours'.
        raise ValueError(f"syzygy.seasons: the series do not keep the events of the years {year_start!r} to "
                         f"{year_end!r} in order")
    years = int(first) + _np.arange(jde.size, dtype=_np.int64) // 4
    return _structured(fields, (jde, jd_ut, years, season), (jde.size,), ints)


ECLIPSE_FIELDS = ("jde", "jd_ut", "body", "kind", "central", "magnitude", "semiduration_partial",
                  "semiduration_total")

# Eclipse kinds by the library's codes, named as almanac prints them.
_ECLIPSE_KIND_NAMES = dict(enumerate(_core.eclipse_kind_names))  # by EclipseKind code


def eclipses(jd_start, jd_end, body="both", *, scale="tt", delta_t=None):
    """Eclipses with their greatest eclipse in [``jd_start``, ``jd_end``), in
    time order. The range is in Julian Ephemeris Days (TT) by default, in
    Julian Days of UT with ``scale="ut"`` (as almanac's FROM and TO);
    ``delta_t``: TT - UT in seconds (default: the library's Delta-T).
    ``body``: "solar", "lunar" or "both".

    Fields: ``jde`` (TT) and ``jd_ut`` (UT) of the greatest eclipse; ``body``
    ("solar" or "lunar"); ``kind`` as almanac names it: "total", "annular",
    "hybrid" (annular-total), "partial" or "penumbral"; ``central`` (a solar
    eclipse whose shadow axis meets the Earth; False for the others and for
    lunar eclipses); ``magnitude``: a partial solar eclipse's, a central solar
    eclipse's (the Moon's apparent diameter over the Sun's where the axis
    meets the Earth), NaN for a non-central total or annular one; a lunar
    eclipse's umbral magnitude, penumbral for a penumbral one;
    ``semiduration_partial`` and ``semiduration_total`` (days, lunar only:
    the partial phase, or the penumbral one for a penumbral eclipse, and
    totality). NaN where a quantity does not apply. A range longer than
    ``MAX_SPAN_YEARS`` years raises ValueError.

    >>> e = syzygy.eclipses(2460400.5, 2460420.5)  # 2024 April
    >>> e[["body", "kind"]].tolist(), round(float(e["magnitude"][0]), 4)
    ([('solar', 'total')], 1.0574)
    """
    if body not in ("solar", "lunar", "both"):
        raise ValueError(f"syzygy.eclipses: body must be 'solar', 'lunar' or 'both', not {body!r}")
    ut = _range_scale("eclipses", scale)
    jde, jd_ut, solar, kind, magnitude, partial, total = _core.eclipses_between(
        float(jd_start), float(jd_end), ut, _delta_t_arg(delta_t))
    keep = _np.ones(jde.size, dtype=bool) if body == "both" else (solar == (1 if body == "solar" else 0))
    names = _np.array([_ECLIPSE_KIND_NAMES.get(int(k), "unknown") for k in kind], dtype="U9")
    columns = (jde, jd_ut, _np.where(solar == 1, "solar", "lunar"), names, (solar == 1) & (kind <= 3), magnitude,
               partial, total)
    dtypes = {"body": "U5", "kind": "U9", "central": _np.bool_}
    return _structured(ECLIPSE_FIELDS, [c[keep] for c in columns], (int(keep.sum()),), dtypes)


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
# A site's sky in local time: rising and setting over a range, the Moon tonight.

def local_time(jd_ut, zone):
    """ISO 8601 local time, with the zone's offset and rounded to the second,
    of each instant ``jd_ut`` (Julian Day, UT) in ``zone``: a name of the
    system's time-zone database ("Europe/Oslo", "America/New_York", "UTC") or
    a fixed offset in hours east of Greenwich ("-5", "+5.5"). Local days
    follow daylight saving. An array of text of the broadcast shape; "" for
    NaN. Raises ValueError naming the zone when it is unknown.

    >>> syzygy.local_time([2460400.5, 2460400.6], "Europe/Oslo")  # 2024 March 31, 0h and 2.4h UT
    array(['2024-03-31T01:00:00+01:00', '2024-03-31T04:24:00+02:00'], dtype='<U25')
    """
    (j,), shape = _broadcast(jd_ut)
    return _local_texts(j, zone).reshape(shape)


def _texts(strings):
    """Text as an array as wide as its longest string, so that none is cut
    (a local time with a negative year or an offset to the second is longer
    than the usual 25 characters)."""
    strings = list(strings)
    return _np.array(strings, dtype=f"U{max([1] + [len(t) for t in strings])}")


def _local_texts(jd_ut, zone):
    """local_time's text of each instant of a flat array, as _texts."""
    return _texts(_core.local_time(jd_ut, str(zone)))


# The library's body table: key -> code, in the table's order.
_BODY_CODES = {key: code for code, key, _name, _naif in _core.bodies()}


def _body_code(routine: str, body) -> int:
    """The library's code of a body named as almanac names it; ValueError otherwise."""
    code = _BODY_CODES.get(str(body).lower())
    if code is None:
        raise ValueError(f"syzygy.{routine}: {body!r} is not a body ({' '.join(_BODY_CODES)})")
    return code


RISE_SET_KINDS = ("rise", "transit", "set")
DAY_STATES = ("", "up all day", "down all day")


def rise_set_events(body, jd_start, jd_end, latitude, longitude, height=0.0, *, zone="UTC", delta_t=None,
                    terms=None):
    """Every rising, transit and setting of ``body`` ("sun", "moon", "mercury",
    ..., "pluto") at a site in [``jd_start``, ``jd_end``) (Julian Days, UT),
    in time order, from one search over the range (at most 400 years).

    The site: geodetic ``latitude`` (radians, north positive), ``longitude``
    (radians, EAST positive), ``height`` (m above the WGS84 ellipsoid).
    ``zone`` (a time-zone name or hours east, as for ``local_time``) gives the
    ``local`` column; ``delta_t``: TT - UT in seconds (default: the library's).
    Convention: the geocentric apparent place against the standard altitudes
    (-0.8333 degrees for the Sun, 0.7275 parallax - 0.5667 degrees for the
    Moon, -0.5667 degrees for the planets); transit at hour angle 0. Each
    event within 0.6 s of the instant ERFA's places give (Sun 0.2 s).

    A structured array with ``jd_ut``, ``kind`` ("rise", "transit" or "set")
    and ``local`` (ISO 8601 local time with its offset). Raises ValueError for
    an unknown body or zone (naming it), a site off the Earth, a range over
    400 years, and Pluto outside 1885-2099; TermsError when the terms files
    cannot be read.

    >>> oslo = _np.radians(59.91), _np.radians(10.75)
    >>> e = syzygy.rise_set_events("sun", 2460401.5, 2460402.5, *oslo, zone="Europe/Oslo")
    >>> e["kind"].tolist(), e["local"][0]  # 2024 April 1, UT
    (['rise', 'transit', 'set'], '2024-04-01T06:41:15+02:00')
    """
    code = _body_code("rise_set_events", body)
    jd, kind = _core.rise_set_events(code, float(jd_start), float(jd_end), float(latitude), float(longitude),
                                     float(height), _delta_t_arg(delta_t), _sky(terms))
    local = _local_texts(jd, zone)
    kinds = _np.array([RISE_SET_KINDS[k] for k in kind], dtype="U7")
    return _structured(("jd_ut", "kind", "local"), (jd, kinds, local), (jd.size,),
                       {"kind": "U7", "local": local.dtype})


RISE_SET_DAY_FIELDS = ("date", "begin_jd_ut", "end_jd_ut", "rise", "transit", "set", "rise_local",
                       "transit_local", "set_local", "state")


def _local_date(routine: str, date):
    """(year, month, day) of a date given as "YYYY-MM-DD" (astronomical year,
    a leading minus allowed), a datetime.date or a (year, month, day) triple."""
    if hasattr(date, "year") and hasattr(date, "month") and hasattr(date, "day"):
        return int(date.year), int(date.month), int(date.day)
    if isinstance(date, str):
        text = date.strip()
        sign = -1 if text.startswith("-") else 1
        parts = text.lstrip("-").split("-")
        if len(parts) == 3 and all(p.isdigit() for p in parts):
            return sign * int(parts[0]), int(parts[1]), int(parts[2])
    elif isinstance(date, (tuple, list)) and len(date) == 3 and all(float(v).is_integer() for v in date):
        return tuple(int(v) for v in date)
    raise ValueError(f"syzygy.{routine}: date {date!r} is not YYYY-MM-DD, a datetime.date or (year, month, day)")


def rise_set_days(body, date, days, latitude, longitude, height=0.0, *, zone="UTC", delta_t=None, terms=None):
    """The first rising, transit and setting of ``body`` in each of ``days``
    local days of ``zone`` from ``date`` on, from one search over them all;
    site, zone and ``delta_t`` as for ``rise_set_events``. ``date``: the first
    local day, "YYYY-MM-DD", a datetime.date or (year, month, day), in the
    library's calendar (Julian up to 1582 October 4, Gregorian after it;
    astronomical years); ``days``: 1 to 146100 (400 years).

    A local day runs from one local midnight to the next (23 or 25 hours
    across a change of daylight saving), and an event belongs to the day in
    which its local time falls. ``days`` counts dates: one the zone skipped
    (Pacific/Apia's 2011-12-30) has no row; the rows end with the year 9999. A structured array with one row a day:
    ``date`` (local, "YYYY-MM-DD"), ``begin_jd_ut`` and ``end_jd_ut`` (the
    day's bounds), ``rise``, ``transit``, ``set`` (Julian Days, UT; NaN for
    none that day), ``rise_local``, ``transit_local``, ``set_local`` (ISO 8601
    local times; "" for none) and ``state``: "up all day" or "down all day"
    for a day in which the body neither rises nor sets, else "". Raises
    ValueError as ``rise_set_events`` does, and for a date off the calendar
    or a count of days out of range.

    >>> tromso = _np.radians(69.65), _np.radians(18.96)
    >>> d = syzygy.rise_set_days("sun", "2024-06-21", 1, *tromso, zone="Europe/Oslo")
    >>> d["state"][0], d["transit_local"][0]
    ('up all day', '2024-06-21T12:46:04+02:00')
    """
    code = _body_code("rise_set_days", body)
    year, month, day = _local_date("rise_set_days", date)
    if not float(days).is_integer():
        raise ValueError(f"syzygy.rise_set_days: days must be a whole number, not {days!r}")
    dates, begin, end, rise, transit, set_, state = _core.rise_set_local_days(
        code, year, month, day, int(days), float(latitude), float(longitude), float(height), str(zone),
        _delta_t_arg(delta_t), _sky(terms))
    local = [_local_texts(c, zone) for c in (rise, transit, set_)]
    states = _np.array([DAY_STATES[s] for s in state], dtype="U12")
    dates = _texts(dates)
    columns = (dates, begin, end, rise, transit, set_) + tuple(local) + (states,)
    dtypes = {"date": dates.dtype, "state": "U12"}
    dtypes.update({f: c.dtype for f, c in zip(("rise_local", "transit_local", "set_local"), local)})
    return _structured(RISE_SET_DAY_FIELDS, columns, (begin.size,), dtypes)


TWILIGHT_FIELDS = ("date", "begin_jd_ut", "end_jd_ut",
                   "civil_begin", "civil_end", "nautical_begin", "nautical_end", "astronomical_begin",
                   "astronomical_end",
                   "civil_begin_local", "civil_end_local", "nautical_begin_local", "nautical_end_local",
                   "astronomical_begin_local", "astronomical_end_local",
                   "civil_state", "nautical_state", "astronomical_state", "state")
TWILIGHT_STATES = ("", "above all day", "below all day")


def _night_state(civil, nautical, astronomical):
    """The day's state as almanac words it: "white night" when the Sun stays
    above one twilight's altitude all day, "polar night" when it stays below
    one, "twilight all day" for both, else ""."""
    above = (civil == 1) | (nautical == 1) | (astronomical == 1)
    below = (civil == 2) | (nautical == 2) | (astronomical == 2)
    return _np.where(above & below, "twilight all day",
                     _np.where(above, "white night", _np.where(below, "polar night", "")))


def twilight(date, days, latitude, longitude, height=0.0, *, zone="UTC", delta_t=None, terms=None):
    """Civil, nautical and astronomical twilight at a site in each of ``days``
    local days of ``zone`` from ``date`` on (date, days, site, zone, rows and
    ``delta_t`` as for ``rise_set_days``): the instants at which the Sun's
    centre (geocentric apparent place, no refraction) rises through (begin,
    morning) and sets through (end, evening) -6, -12 and -18 degrees.

    A structured array with one row a day: ``date``, ``begin_jd_ut``,
    ``end_jd_ut``; ``civil_begin``, ``civil_end``, ``nautical_begin``,
    ``nautical_end``, ``astronomical_begin``, ``astronomical_end`` (Julian
    Days, UT; NaN when it does not happen that day; an instant belongs to the
    local day in which it falls, so an end after local midnight counts in
    the next day) and the same as ISO 8601 local times in the ``_local``
    fields ("" for none); ``civil_state``, ``nautical_state``,
    ``astronomical_state``: "above all day" (the Sun never gets that low),
    "below all day" (never that high) or ""; ``state``: "white night",
    "polar night", "twilight all day" or "" as almanac says it. Within 0.3 s
    of ERFA's places. Raises ValueError as ``rise_set_days`` does.

    >>> oslo = _np.radians(59.91), _np.radians(10.75)
    >>> t = syzygy.twilight("2024-04-02", 1, *oslo, zone="Europe/Oslo")
    >>> t["civil_end_local"][0], t["state"][0]
    ('2024-04-02T20:47:18+02:00', '')
    """
    year, month, day = _local_date("twilight", date)
    if not float(days).is_integer():
        raise ValueError(f"syzygy.twilight: days must be a whole number, not {days!r}")
    dates, begin, end, *kinds = _core.twilight_local_days(
        year, month, day, int(days), float(latitude), float(longitude), float(height), str(zone),
        _delta_t_arg(delta_t), _sky(terms))
    instants = [kinds[0], kinds[1], kinds[3], kinds[4], kinds[6], kinds[7]]
    states = [kinds[2], kinds[5], kinds[8]]
    local = [_local_texts(c, zone) for c in instants]
    words = [_np.array(TWILIGHT_STATES, dtype="U13")[st] for st in states]
    dates = _texts(dates)
    columns = [dates, begin, end] + instants + local + words + [_night_state(*states)]
    dtypes = {f: c.dtype for f, c in zip([f for f in TWILIGHT_FIELDS if f.endswith("_local")], local)}
    dtypes.update({"date": dates.dtype, "civil_state": "U13", "nautical_state": "U13", "astronomical_state": "U13",
                   "state": "U16"})
    return _structured(TWILIGHT_FIELDS, columns, (begin.size,), dtypes)


SOLAR_CONTACTS = ("c1", "c2", "maximum", "c3", "c4")
LUNAR_CONTACTS = ("p1", "u1", "u2", "greatest", "u3", "u4", "p4")
_LOCAL_KINDS, _VISIBILITY = _core.local_eclipse_names  # in the library's enum orders


def _contact_columns(contacts, numbers, zone):
    """Fields and columns of the contacts: instant (UT), altitude and azimuth
    (radians) from numbers, three a contact, and the local time of each."""
    fields, columns = [], []
    for k, name in enumerate(contacts):
        jd, alt, az = numbers[3 * k:3 * k + 3]
        fields += [f"{name}_jd_ut", f"{name}_altitude", f"{name}_azimuth", f"{name}_local"]
        columns += [jd, alt, az, _local_texts(jd, zone)]
    return fields, columns


def local_solar_eclipses(jd_start, jd_end, latitude, longitude, height=0.0, *, scale="tt", zone="UTC",
                         delta_t=None, terms=None):
    """The solar eclipses of [``jd_start``, ``jd_end``) (range and ``delta_t``
    as for ``eclipses``) as seen from a site (as for ``rise_set_events``).

    Fields: ``jde``, ``jd_ut``, ``kind`` and ``magnitude`` as ``eclipses``
    gives them; ``local_kind``: what the site sees at the maximum ("none",
    "partial", "annular", "total"); ``visibility``: "visible" (the Sun above
    the horizon throughout), "partly visible" (it rises or sets during the
    eclipse), "not visible" (it is down throughout) or "no eclipse";
    ``local_magnitude`` (the fraction of the Sun's diameter covered),
    ``obscuration`` (of its disc's area) and ``diameter_ratio`` (the Moon's
    apparent diameter over the Sun's) at the maximum; and for each contact of
    ``SOLAR_CONTACTS`` (c1 partial begins, c2 total or annular begins,
    maximum, c3 total or annular ends, c4 partial ends) ``<c>_jd_ut``,
    ``<c>_altitude``, ``<c>_azimuth`` (the Sun's geometric altitude and its
    azimuth from the north, radians) and ``<c>_local`` (ISO 8601 local time
    in ``zone``); NaN and "" where it does not happen. The contacts agree
    with DE405's places within 9 s.

    >>> dallas = _np.radians(32.78), _np.radians(-96.80)
    >>> e = syzygy.local_solar_eclipses(2460400.5, 2460420.5, *dallas, zone="America/Chicago")
    >>> e["local_kind"][0], e["c2_local"][0], round(float(e["obscuration"][0]), 3)
    ('total', '2024-04-08T13:40:44-05:00', 1.0)
    """
    ut = _range_scale("local_solar_eclipses", scale)
    kind, local_kind, visibility, jde, jd_ut, magnitude, local_magnitude, obscuration, ratio, *contacts = \
        _core.local_eclipses(True, float(jd_start), float(jd_end), ut, float(latitude), float(longitude),
                             float(height), _delta_t_arg(delta_t), _sky(terms))
    fields, columns = _contact_columns(SOLAR_CONTACTS, contacts, zone)
    names = _np.array([_ECLIPSE_KIND_NAMES.get(int(k), "unknown") for k in kind], dtype="U9")
    head = ("jde", "jd_ut", "kind", "magnitude", "local_kind", "visibility", "local_magnitude", "obscuration",
            "diameter_ratio")
    head_columns = [jde, jd_ut, names, magnitude, _np.array(_LOCAL_KINDS, dtype="U7")[local_kind],
                    _np.array(_VISIBILITY, dtype="U14")[visibility], local_magnitude, obscuration, ratio]
    dtypes = {"kind": "U9", "local_kind": "U7", "visibility": "U14"}
    dtypes.update({f: c.dtype for f, c in zip(fields, columns) if f.endswith("_local")})
    return _structured(head + tuple(fields), head_columns + columns, (jde.size,), dtypes)


def local_lunar_eclipses(jd_start, jd_end, latitude, longitude, height=0.0, *, scale="tt", zone="UTC",
                         delta_t=None, terms=None):
    """The lunar eclipses of [``jd_start``, ``jd_end``) (as for ``eclipses``)
    as seen from a site (as for ``rise_set_events``).

    Fields: ``jde``, ``jd_ut``, ``kind`` ("total", "partial", "penumbral"),
    ``magnitude`` as ``eclipses`` gives them; ``visibility`` ("visible",
    "partly visible", "not visible": the Moon above the horizon throughout,
    for part of the eclipse, or never); for each contact of
    ``LUNAR_CONTACTS`` (p1 and p4 the Moon enters and leaves the penumbra,
    u1 and u4 the umbra, u2 and u3 totality, greatest) ``<c>_jd_ut``,
    ``<c>_altitude``, ``<c>_azimuth`` (the Moon's topocentric geometric
    altitude and azimuth from the north, radians) and ``<c>_local``; NaN and
    "" for a phase the eclipse lacks. The contacts are the same for every
    site, from the shadow geometry (a few minutes).

    >>> sydney = _np.radians(-33.87), _np.radians(151.21)
    >>> e = syzygy.local_lunar_eclipses(2460748.5, 2460749.5, *sydney, zone="Australia/Sydney")
    >>> e[["kind", "visibility"]].tolist(), e["u2_local"][0][:16]
    ([('total', 'partly visible')], '2025-03-14T17:25')
    """
    ut = _range_scale("local_lunar_eclipses", scale)
    kind, visibility, jde, jd_ut, magnitude, *contacts = _core.local_eclipses(
        False, float(jd_start), float(jd_end), ut, float(latitude), float(longitude), float(height),
        _delta_t_arg(delta_t), _sky(terms))
    fields, columns = _contact_columns(LUNAR_CONTACTS, contacts, zone)
    names = _np.array([_ECLIPSE_KIND_NAMES.get(int(k), "unknown") for k in kind], dtype="U9")
    head = ("jde", "jd_ut", "kind", "magnitude", "visibility")
    head_columns = [jde, jd_ut, names, magnitude, _np.array(_VISIBILITY, dtype="U14")[visibility]]
    dtypes = {"kind": "U9", "visibility": "U14"}
    dtypes.update({f: c.dtype for f, c in zip(fields, columns) if f.endswith("_local")})
    return _structured(head + tuple(fields), head_columns + columns, (jde.size,), dtypes)


MOON_FIELDS = ("phase", "illuminated", "age_days", "elongation", "phase_angle", "distance_km", "apparent_diameter",
               "previous_new_moon_jd_ut", "next_principal", "next_principal_jd_ut")


def moon_tonight(jd_ut, *, delta_t=None, terms=None):
    """The Moon as a person sees it at each instant ``jd_ut`` (Julian Day, UT;
    broadcast with ``delta_t``, TT - UT in seconds, default the library's):
    geocentric, apparent places of date.

    Fields: ``phase``, one of ``MOON_PHASE_NAMES`` ("new moon", "waxing
    crescent", "first quarter", "waxing gibbous", "full moon", "waning
    gibbous", "last quarter", "waning crescent"): each principal phase is
    named for 12 hours either side of its instant, the others by the last
    principal phase passed; ``illuminated`` (fraction of the disk lit, 0..1);
    ``age_days`` (since the last new moon); ``elongation`` from the Sun and
    ``phase_angle`` (radians, 0..pi); ``distance_km`` (centre to centre);
    ``apparent_diameter`` (radians, from the Earth's centre);
    ``previous_new_moon_jd_ut``; ``next_principal`` (the next principal
    phase's name) and ``next_principal_jd_ut``. Against ERFA over 2024: the
    elongation within 0.0002 degree, the illuminated fraction within 2e-6,
    the distance within 0.03 km. An instant that is not finite gives NaN and
    the name "". ``terms``: the series' terms (default) or an Ephemeris, whose
    places serve; the kernel must cover the instant, the last new moon before
    it and the next principal phase (else EphemerisError).

    >>> m = syzygy.moon_tonight(2460412.0)  # 2024 April 11, 12h UT
    >>> str(m["phase"]), str(m["next_principal"]), round(float(m["age_days"]), 2)
    ('waxing crescent', 'first quarter', 2.74)
    """
    (j, d), shape = _broadcast(jd_ut, _np.nan if delta_t is None else delta_t)
    phase, *numbers, next_phase, next_at = _core.moon_tonight(j, d, _sky(terms))
    names = _np.array(MOON_PHASE_NAMES + ("",), dtype="U15")
    columns = [names[phase]] + numbers + [names[next_phase], next_at]
    return _structured(MOON_FIELDS, columns, shape, {"phase": "U15", "next_principal": "U15"})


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

    def site(self) -> tuple:
        """The header's site as the gravity program computes at it: geodetic
        latitude and longitude in radians, north and EAST positive (the packed
        dd.mmss values split as the program splits them)."""
        latitude, longitude, _, _ = _core.pull_site(self.latitude, self.longitude, self.time_zone)
        return latitude, longitude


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
