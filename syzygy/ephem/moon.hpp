#pragma once
// The Moon's geocentric position from a truncated lunar theory (59 terms in
// longitude, 60 in latitude, 46 in distance, plus additive terms), its
// fundamental arguments and its semidiameter.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The Moon's fundamental arguments (radians in [0, 2pi)): the longitude of the
/// mean ascending node omega, the mean elongation d, the Sun's mean anomaly m, the
/// Moon's mean anomaly mp, the argument of latitude f; and the factor e of the
/// decreasing eccentricity of the Earth's orbit (1 at J2000.0). T: Julian centuries from J2000.0.
void moon_arguments(double T, double& omega, double& d, double& m, double& mp, double& f, double& e);

/// The Moon's geocentric ecliptic longitude and latitude (radians, mean equinox
/// of date, no nutation) and the distance between the centres of the Earth and
/// the Moon (km). T: Julian centuries from J2000.0. The longitude lies in
/// [0, 2pi + a few degrees): it is raised above zero but not reduced from above.
/// Far from J2000.0 (beyond some thousands of centuries) the series say nothing
/// of the Moon, but any finite T still gives, in bounded time, finite values
/// (the longitude not below zero) or NaN once the polynomials overflow; NaN or
/// an infinite T gives NaN.
/// Sets the series arguments read by the three series sums below; not reentrant.
void moon_position(double T, SphericalCoord& result);

/// The longitude series (degrees), the latitude series (degrees) and the distance
/// series (km) of the last moon_position call, without the additive terms. Only
/// meaningful after moon_position has set the series arguments.
double moon_longitude_terms();
double moon_latitude_terms();
double moon_distance_terms();

/// The Moon's geocentric semidiameter in arc-seconds for the distance delta_km
/// between the centres (km): 358473400 / delta_km.
double moon_semidiameter(double delta_km);

}  // namespace syzygy
