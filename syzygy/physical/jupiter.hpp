#pragma once
// Physical ephemeris of Jupiter: planetocentric declinations of the Sun and the
// Earth, central-meridian longitudes (Systems I and II), correction for phase
// and the position angle of the north pole; and nutation of an equatorial place.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The appearance of Jupiter's disk, radians.
struct JupiterPhysical {
  double ds;                // planetocentric declination of the Sun, [-pi/2, pi/2]
  double de;                // planetocentric declination of the Earth, [-pi/2, pi/2]
  double omega1;            // central-meridian longitude, System I, [0, 2pi)
  double omega2;            // central-meridian longitude, System II, [0, 2pi)
  double phase_correction;  // correction for phase, +-(1 - k) radians for the illuminated
                            // fraction k; negative when sin(l - l0) < 0; add it to
                            // omega1, omega2 for the centre of the illuminated disk
  double p;                 // position angle of the north pole, north through east, [0, 2pi)
};

/// Jupiter's disk at T (Julian centuries from J2000.0, dynamical time). Inputs
/// on the ecliptic and mean equinox of date, radians and AU: jupiter_helio
/// (l, b, r), earth_helio (l0, R; its latitude is not read), jupiter_geo
/// (lambda, beta, Delta; its light time is the caller's, the meridians' light
/// time is applied here from Delta). eps0: mean obliquity; dpsi, deps: nutation.
/// Against published almanac values (1992 December 16, ERFA positions):
/// within 0.005 degree, System I 0.012 degree (the published pair's rounding).
void jupiter_physical_ephemeris(double T, const SphericalCoord& jupiter_helio,
                                const SphericalCoord& earth_helio,
                                const SphericalCoord& jupiter_geo, double eps0, double dpsi,
                                double deps, JupiterPhysical& out);

/// Adds nutation (dpsi in longitude, deps in obliquity, radians) to the right
/// ascension alpha and declination delta (radians, in/out) for the obliquity
/// eps. For |delta| < 1.54 by first-order formulas, alpha not reduced; nearer
/// the poles through ecliptic coordinates, alpha then in [0, 2pi).
void nutation_equatorial(double dpsi, double deps, double eps, double& alpha, double& delta);

}  // namespace syzygy
