#pragma once
// Physical and astronomical constants of the library and its programs, each
// written once; the values derived from them are computed here. Where two
// conventions are both in use (the ellipsoid of the reduction routines and
// WGS84, the astronomical unit of the record force and the IAU 2012 one), both
// are named for what they are.

#include "syzygy/core/units.hpp"

namespace syzygy {

// ---------------------------------------------------------------------------
// Time.

/// Seconds in a day of 24 hours (whole, for integer second counts; and as a double).
inline constexpr long whole_seconds_per_day = 86400;
inline constexpr double seconds_per_day = whole_seconds_per_day;

// ---------------------------------------------------------------------------
// Light and the astronomical unit.

/// The speed of light (km/s; exact by the definition of the metre).
inline constexpr double speed_of_light_km_s = 299792.458;

/// The astronomical unit (km; IAU 2012, exact).
inline constexpr double km_per_au = 149597870.700;

/// The astronomical unit as the IAU 1976 system gives it to the kilometre
/// (149 597 870 km): the record force turns the Sun's distance to km with it,
/// and the Moon's physical ephemeris her distance to AU.
inline constexpr double km_per_au_iau1976 = 149597870.0;

/// Light time for one astronomical unit (days), from the AU and c: 499.005 s.
inline constexpr double light_days_per_au = km_per_au / speed_of_light_km_s / seconds_per_day;

/// The same rounded to 0.0057755183 day, as the physical ephemerides' formulas
/// (Mars's central meridian) take it.
inline constexpr double light_days_per_au_rounded = 0.0057755183;

// ---------------------------------------------------------------------------
// The Earth.

/// The Earth's ellipsoid of the reduction routines (IAU 1976): equatorial
/// radius (km) and flattening. The observer's geocentric coordinates, the
/// Moon's parallax and the shadow and semidiameter computations use it.
inline constexpr double earth_equatorial_radius_km = 6378.14;
inline constexpr double earth_flattening = 1 / 298.257;

/// The WGS84 ellipsoid of the sites of the kernel places and the tide:
/// equatorial radius (m) and flattening.
inline constexpr double wgs84_equatorial_radius_m = 6378137.0;
inline constexpr double wgs84_flattening = 1.0 / 298.257223563;

/// The solar parallax, the equatorial horizontal parallax of a body at 1 AU
/// (radians; its sine, the same to 1e-19 rad): the Earth's equatorial radius
/// over the AU, 8.794148".
inline constexpr double solar_parallax = earth_equatorial_radius_km / km_per_au;

/// The solar parallax rounded to 8.794" (radians), as the Sun's apparent-place
/// pipeline of the record force takes it.
inline constexpr double solar_parallax_rounded = 8.794 * rad_per_arcsec;

/// The longitude of the Earth's perihelion (mean equinox of date): degrees at
/// J2000.0, degrees per Julian century and per century squared.
inline constexpr double earth_perihelion_j2000_deg = 102.93735;
inline constexpr double earth_perihelion_rate_deg = 1.71946;
inline constexpr double earth_perihelion_rate2_deg = 0.00046;

/// The perihelion's rate as the annual-aberration routine of the equatorial
/// places (the terms in the eccentricity) takes it: degrees per Julian century,
/// 0.00008 above the rate above.
inline constexpr double earth_perihelion_rate_aberration_deg = 1.71954;

// ---------------------------------------------------------------------------
// Aberration.

/// The constant of aberration, 20.49552 arc-seconds, in radians: the annual
/// aberration of the equatorial places and of the apparent places of the Sun
/// and the planets.
inline constexpr double aberration_constant = 20.49552 * rad_per_arcsec;

/// The constant of aberration rounded to 0.005693 degree (20.4948"), in
/// radians, as the physical ephemerides of Mars, Jupiter and Saturn's rings
/// take it.
inline constexpr double aberration_constant_rounded = 0.005693 * rad_per_deg;

// ---------------------------------------------------------------------------
// The Sun and the Moon.

/// The Sun's semidiameter at 1 AU (arc-seconds).
inline constexpr double sun_semidiameter_1au_arcsec = 959.63;

/// The Moon's mean radius in Earth equatorial radii, of the eclipse
/// computations (1738.1 km).
inline constexpr double moon_radius_earth_radii = 0.2725076;

/// The Moon's mean radius (km, IAU).
inline constexpr double moon_mean_radius_km = 1737.4;

// ---------------------------------------------------------------------------
// Masses (DE405 and the IAU 2009 system).

/// GM of the Sun and of the Earth (m^3/s^2), the Earth/Moon mass ratio and GM
/// of the Moon from them.
inline constexpr double gm_sun_m3_s2 = 1.32712440018e20;
inline constexpr double gm_earth_m3_s2 = 3.986004418e14;
inline constexpr double earth_moon_mass_ratio = 81.30056;
inline constexpr double gm_moon_m3_s2 = gm_earth_m3_s2 / earth_moon_mass_ratio;

/// GM of the Sun in AU^3/day^2 (IAU 2012 AU, days of 86400 s), of two-body
/// motion about the Sun: 2.9591220828559e-4, the square of k = 0.01720209895
/// to eleven figures.
inline constexpr double gm_sun_au3_day2 =
    gm_sun_m3_s2 * seconds_per_day * seconds_per_day / (km_per_au * 1e3 * km_per_au * 1e3 * km_per_au * 1e3);

/// The Sun's Schwarzschild radius 2 GM / c^2 (AU), of the light deflection.
inline constexpr double sun_schwarzschild_au =
    2 * gm_sun_m3_s2 / (speed_of_light_km_s * 1e3 * speed_of_light_km_s * 1e3) / (km_per_au * 1e3);

/// The products G M m of the record force for the Earth's mass m (N m^2), as
/// rounded values (G = 6.67e-11 m^3 kg^-1 s^-2, m = 6.0e24 kg): the Sun's
/// (M = 2.0e30 kg) and the Moon's (M = 7.38e22 kg).
inline constexpr double sun_earth_force_constant = 8.004e44;
inline constexpr double moon_earth_force_constant = 2.953476e37;

// ---------------------------------------------------------------------------
// The ecliptic.

/// Obliquity of the ecliptic at J2000.0 that defines the "ecliptic and equinox
/// of J2000.0" of published osculating elements of asteroids and comets
/// (radians; 84381.448", the IAU 1976 value the JPL and Minor Planet Center
/// ecliptic frame uses; IAU 2006's 84381.406" would turn them 0.042" askew).
inline constexpr double obliquity_j2000 = 84381.448 * rad_per_arcsec;

// ---------------------------------------------------------------------------
// Lunations.

/// The mean synodic month (days) and the instant of the mean new moon of
/// lunation 0 (Julian Ephemeris Day, TT; 2000 January 6), of the lunation
/// polynomials: the mean new moon of lunation k falls at epoch + k month.
inline constexpr double synodic_month_days = 29.530588853;
inline constexpr double mean_new_moon_epoch_jde = 2451550.09765;

}  // namespace syzygy
