#pragma once
// Rotations between celestial frames (ecliptic, equatorial, horizontal,
// galactic) and the atmospheric refraction. All angles in radians.

namespace syzygy {

/// Ecliptic longitude lambda and latitude beta to right ascension alpha in
/// [0, 2pi) and declination delta in [-pi/2, pi/2], for the obliquity eps.
/// The frame is that of the inputs: mean or true equinox as eps is mean or true.
/// Against ERFA's rotation about the x axis (eraRx), every quadrant: within
/// 1e-12 rad.
void ecliptic_to_equatorial(double lambda, double beta, double eps, double& alpha, double& delta);

/// Right ascension alpha and declination delta to azimuth and altitude for the
/// local sidereal time theta (longitude already subtracted, west positive) and
/// the latitude phi. Hour angle H = theta - alpha. Azimuth from the south,
/// positive toward the west, in (-pi, pi] (due north is +-pi); altitude in [-pi/2, pi/2].
/// Against ERFA (eraHd2ae, azimuth turned by pi) at
/// latitudes -60..78 degrees: within 1e-10 rad in azimuth and 1e-12 rad in altitude.
void equatorial_to_horizontal(double alpha, double delta, double theta, double phi,
                              double& azimuth, double& altitude);

/// Refraction in radians, to be added to the true (airless) altitude h (radians):
/// 0 at the zenith, about 28.98' at h = 0. Meaningless below about -5 degrees
/// (the formula has a pole at h = -5.11 degrees).
/// Against published refraction tables: 28.98' at the horizon and 1.015' at
/// 45 degrees to their printed digits.
double refraction(double h);

/// Right ascension alpha and declination delta referred to the equinox B1950.0
/// to galactic longitude l and latitude b (radians). l is 303 degrees minus an
/// atan2 result, in [123, 483) degrees, not reduced; b in [-pi/2, pi/2]. The
/// pole's declination is carried to four decimals, so the pole itself gets b = 89.37 degrees.
/// Against a reference place: l within 0.0005 degree, b within 0.00005
/// degree.
void equatorial_to_galactic(double alpha, double delta, double& l, double& b);

}  // namespace syzygy
