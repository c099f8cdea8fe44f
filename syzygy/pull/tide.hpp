#pragma once
// The tide-generating acceleration of the Sun and the Moon at a site on the
// Earth: the difference between a body's Newtonian pull at the site and at the
// Earth's centre, which is what an instrument falling with the Earth feels.
//
// Times: Instants; sidereal time on their UT1, the places on their TT.
// Places: the Sun's and the Moon's geometric geocentric places at
// the instant (no light time, no aberration: either shifts the acceleration by
// under 0.1 nm/s^2), referred to the true equator and equinox of date through
// the library's nutation, then to the Earth-fixed frame by Greenwich apparent
// sidereal time (polar motion neglected: under 0.01 nm/s^2). The places are
// already of date, so no precession is applied.
//
// Accuracy (rigid Earth), every component at a dozen sites (both hemispheres,
// the poles, heights to 4 km), 1961-2059: within 0.08 nm/s^2 (0.008 microgal)
// of JPL DE405 with IAU 2006/2000A Earth rotation; within 0.01 nm/s^2 of
// ERFA's Earth (eraEpv00) and Moon (eraMoon98) with the same rotation.

#include "syzygy/core/constants.hpp"
#include "syzygy/observe/observer.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/time/instant.hpp"

namespace syzygy {

/// Nanometres per second squared in one metre per second squared (1 nm/s^2 = 0.1 microgal).
inline constexpr double nm_s2_per_m_s2 = 1e9;

/// An acceleration resolved on the site's local axes (m/s^2): east, north, and
/// up along the WGS84 ellipsoid normal, positive away from the Earth. Gravity
/// as an instrument reads it changes by -up.
struct LocalAcceleration {
  double east;
  double north;
  double up;
};

/// The usual single-factor approximation of the elastic Earth's response: the
/// up component is multiplied by the gravimetric factor (about 1.16), the
/// horizontal ones by the tilt factor (about 0.69). Both 1: rigid Earth.
struct TideFactors {
  double gravimetric = 1;
  double tilt = 1;
};

/// The Sun's and the Moon's tide-generating accelerations and their sum.
struct TidalAcceleration {
  LocalAcceleration sun;
  LocalAcceleration moon;
  LocalAcceleration total;
};

/// The Sun's and the Moon's geocentric positions in the Earth-fixed frame
/// (metres; x toward longitude 0 on the equator, z toward the north pole).
struct TideBodies {
  Vector3 sun;
  Vector3 moon;
};

/// The Sun's and the Moon's Earth-fixed geocentric positions at the instant
/// at (sidereal time on its UT1, the places on its TT), from sky's source of
/// the Moon. Reentrant; a sky without the Moon throws CoverageError.
///
/// From the series: the Sun from the terms' Earth slot, the Moon from its
/// series, turned by the 1980 nutation and the Greenwich apparent sidereal
/// time. A non-finite time gives NaN.
///
/// From a JPL kernel (an SPK file holding the Sun, the Earth and the Moon,
/// such as DE405 or DE440): the Sun's and the Moon's geometric geocentric
/// positions at TDB = TT (the 1.7 ms between them moves the Moon by 2 m),
/// turned from the ICRF to the true equator and equinox of date by the IAU
/// 2006 precession and IAU 2000B nutation with the frame bias, then to the
/// Earth-fixed frame by the IAU 2006 Greenwich apparent sidereal time (polar
/// motion neglected). Measured on DE405 against the reference table of the
/// series' tests (the same kernel through ERFA's IAU 2006/2000A rotation), 270
/// instants of 1961-2050 at a dozen sites: within 0.00005 nm/s^2 in every
/// component. An instant the kernel does not cover throws EphemerisError
/// naming the instant and the kernel's span.
TideBodies tide_bodies(const Sky& sky, const Instant& at);

/// The tide-generating acceleration of a point mass gm (m^3/s^2) at Earth-fixed
/// geocentric position body (m) at the site, rigid Earth:
/// gm [(R - r)/|R - r|^3 - R/|R|^3], R the body's and r the site's position,
/// resolved on the site's east, north and up (m/s^2).
LocalAcceleration point_mass_tide(double gm_m3_s2, const Vector3& body, const Observer& site);

/// Heights of a site (metres above the WGS84 ellipsoid) for which a tide is
/// computed: from below the deepest ocean floor (10.9 km) to well beyond the
/// geostationary orbit (35,786 km), a quarter of the way to the Moon. Outside
/// them the site is no place on or about the Earth and the result is NaN.
inline constexpr double tide_min_height_m = -12e3;
inline constexpr double tide_max_height_m = 100e6;

/// The Sun's and the Moon's tide-generating accelerations at the site at the
/// instant at, from tide_bodies, scaled by factors (default rigid). Each
/// component in m/s^2; the Moon's reaches about 1.1e-6, the Sun's 0.5e-6 at
/// the surface. A latitude beyond +-pi/2 (+-pi/2 itself is the pole), a height
/// outside tide_min_height_m..tide_max_height_m or a non-finite instant or
/// Delta-T gives NaN. Reentrant: the sky is only read.
TidalAcceleration tidal_acceleration(const Sky& sky, const Observer& site, const Instant& at,
                                     const TideFactors& factors = {});

}  // namespace syzygy
