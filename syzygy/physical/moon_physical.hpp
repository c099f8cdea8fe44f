#pragma once
// Physical ephemeris of the Moon: optical, physical and total librations, the
// position angle of the axis, the phase angle, the illuminated fraction and the
// position angle of the bright limb.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The appearance of the Moon; angles in radians.
struct MoonPhysical {
  double l;              // total libration in longitude, l_optical + l_physical
  double b;              // total libration in latitude, b_optical + b_physical
  double l_optical;      // optical libration in longitude, [-pi, pi)
  double b_optical;      // optical libration in latitude
  double l_physical;     // physical libration in longitude
  double b_physical;     // physical libration in latitude
  double p;              // position angle of the axis of rotation
  double i;              // phase angle, [0, pi]; pi at an exact conjunction
  double k;              // illuminated fraction of the disk, 0 to 1
  double chi;            // position angle of the bright limb, [0, 2pi)
};

/// The series rho, sigma, tau of the physical librations (radians) at T
/// (Julian centuries from J2000.0), from the Moon's node Omega, mean elongation
/// D, mean anomaly Mp, the Sun's mean anomaly M, the argument of latitude F
/// (radians) and the eccentricity factor E. Note the order: Mp before M.
void moon_libration_series(double T, double Omega, double D, double Mp, double M, double F,
                           double E, double& rho, double& sigma, double& tau);

/// The Moon's appearance at T (Julian centuries from J2000.0). moon: geocentric
/// ecliptic longitude (without nutation) and latitude (radians, mean equinox of
/// date) and distance (km); on return its longitude holds lambda + delta_psi,
/// so a second call with the same record adds the nutation again. sun: the
/// Sun's geocentric ecliptic longitude and latitude (radians) and distance (AU).
/// eps0: mean obliquity; delta_psi, delta_eps: nutation (radians).
/// Against a published almanac example (the Sun from ERFA): librations within
/// 0.0005 degree, the axis angle within 0.005 degree, the phase angle within 0.01
/// degree, the fraction within 1e-4.
void moon_physical_ephemeris(double T, SphericalCoord& moon, const SphericalCoord& sun,
                             double eps0, double delta_psi, double delta_eps,
                             MoonPhysical& result);

}  // namespace syzygy
