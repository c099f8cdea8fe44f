#pragma once
// The Moon's geocentric position from a truncated lunar theory (59 terms in
// longitude, 60 in latitude, 46 in distance, plus additive terms), its
// fundamental arguments and its semidiameter.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The Moon's fundamental arguments (radians in [0, 2pi)): the longitude of the
/// mean ascending node omega, the mean elongation d, the Sun's mean anomaly m, the
/// Moon's mean anomaly mp, the argument of latitude f; and the factor e of the
/// decreasing eccentricity of the Earth's orbit (1 at J2000.0). T: Julian centuries from J2000.0.
void moon_arguments(double T, double& omega, double& d, double& m, double& mp, double& f, double& e);

/// The working arguments of the Moon's three periodic series at one instant:
/// the mean elongation d, the Sun's mean anomaly m, the Moon's mean anomaly mp,
/// the argument of latitude f (radians in [0, 2pi)) and the powers 1, E, E^2
/// of the eccentricity factor. The default is all angles 0 and E = 1.
struct MoonSeriesArgs {
  double d = 0, m = 0, mp = 0, f = 0;
  double e_powers[3] = {1, 1, 1};
};

/// The Moon's position with the series arguments it was computed from.
struct MoonPlace {
  SphericalCoord position;
  MoonSeriesArgs args;
};

/// The Moon's geocentric ecliptic longitude and latitude (radians, mean equinox
/// of date, no nutation) and the distance between the centres of the Earth and
/// the Moon (km), with the series arguments. T: Julian centuries from J2000.0.
/// The longitude lies in [0, 2pi + a few degrees): it is raised above zero but
/// not reduced from above. Reentrant. Far from J2000.0 (beyond some thousands
/// of centuries) the series say nothing of the Moon, but any finite T still
/// gives, in bounded time, finite values (the longitude not below zero) or NaN
/// once the polynomials overflow; NaN or an infinite T gives NaN. Against
/// ERFA's eraMoon98 turned to the mean ecliptic of date, 1900-2100: within
/// 0.81" in longitude, 0.11" in latitude and 0.19 km in distance.
MoonPlace moon_place(double T);

/// moon_place(T).position. Also keeps the series arguments for the three
/// argument-less series sums below, per thread.
void moon_position(double T, SphericalCoord& result);

/// The longitude series (degrees), the latitude series (degrees) and the
/// distance series (km) for the given series arguments, without the additive terms.
double moon_longitude_terms(const MoonSeriesArgs& args);
double moon_latitude_terms(const MoonSeriesArgs& args);
double moon_distance_terms(const MoonSeriesArgs& args);

/// The same series of the calling thread's last moon_position call; before any
/// call, of the default MoonSeriesArgs.
double moon_longitude_terms();
double moon_latitude_terms();
double moon_distance_terms();

/// The Moon's geocentric semidiameter in arc-seconds for the distance delta_km
/// between the centres (km): 358473400 / delta_km.
double moon_semidiameter(double delta_km);

}  // namespace syzygy
