#pragma once
// Physical constants that several parts of the library and its programs use:
// the Earth's size and the light time, in the units of the series.

namespace syzygy {

/// The Earth's equatorial radius (km, IAU 1976), of the Moon's parallax and of
/// the shadow and semidiameter computations.
inline constexpr double earth_equatorial_radius_km = 6378.14;

/// Light time for one astronomical unit (days).
inline constexpr double light_days_per_au = 0.0057755183;

/// The constant of aberration, 20.49552 arc-seconds, in radians: the annual
/// aberration of the equatorial places and of the apparent places of the Sun
/// and the planets.
inline constexpr double aberration_constant = 20.49552 * 4.84813681109536e-6;

/// The mean synodic month (days) and the instant of the mean new moon of
/// lunation 0 (Julian Ephemeris Day, TT; 2000 January 6), of the lunation
/// polynomials: the mean new moon of lunation k falls at epoch + k month.
inline constexpr double synodic_month_days = 29.530588853;
inline constexpr double mean_new_moon_epoch_jde = 2451550.09765;

}  // namespace syzygy
