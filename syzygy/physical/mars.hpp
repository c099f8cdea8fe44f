#pragma once
// Physical ephemeris of Mars: planetocentric declinations of the Sun and the
// Earth, central-meridian longitude, position angles of the pole and of the
// greatest defect of illumination, that defect and the apparent diameter.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The appearance of the disk of Mars.
struct MarsPhysical {
  double ds;            // planetocentric declination of the Sun, radians
  double de;            // planetocentric declination of the Earth, radians
  double omega;         // areographic longitude of the central meridian, radians, [0, 2pi)
  double p;             // position angle of the north pole, radians, [0, 2pi)
  double defect_angle;  // position angle of the greatest defect of illumination,
                        // radians, (0, 2pi]
  double defect;        // greatest defect of illumination, arcsec, in [0, diameter]
  double diameter;      // apparent diameter, arcsec
};

/// The disk of Mars at T (Julian centuries from J2000.0). Positions on the
/// ecliptic and mean equinox of date (radians, AU): mars_helio (l, b, r),
/// earth_helio (l0, b0, R), mars_geo (lambda, beta, Delta). eps0: mean
/// obliquity; dpsi, deps: nutation (radians).
/// Side effects: mars_helio's l and b become the values corrected for the
/// heliocentric frame (0.00697 deg / r and the orbit-node term); mars_geo's
/// lambda and beta become apparent (aberration, nutation in longitude). Radii
/// are untouched. A second call with the same records corrects them again.
/// Against published almanac values (1992 November 9, ERFA positions): within
/// 0.005 degree and 0.005 arcsec of defect, the central meridian 0.006 degree.
void mars_physical_ephemeris(double T, SphericalCoord& mars_helio,
                             const SphericalCoord& earth_helio, SphericalCoord& mars_geo,
                             double eps0, double dpsi, double deps, MarsPhysical& out);

}  // namespace syzygy
