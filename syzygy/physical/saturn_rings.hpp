#pragma once
// Appearance of Saturn's rings: Saturnicentric latitudes of the Earth and the Sun
// on the ring plane, position angle of the ring's minor axis, difference of the
// Saturnicentric longitudes of the Sun and the Earth, apparent ring axes.
// Times: T in Julian centuries from J2000.0 of Terrestrial Time (TT).
//
// Times far outside the theories: any T returns at once. Up to 1e10 Julian
// centuries from J2000.0 the results, meaningless so far out, stay finite (or
// NaN); beyond, a polynomial in T may overflow to NaN or an infinity. A T that
// is NaN or infinite gives results that are not finite.

#include "syzygy/core/types.hpp"

namespace syzygy {

/// The appearance of the rings; angles in radians, axes in arcsec.
struct SaturnRings {
  double b_earth;     // Saturnicentric latitude of the Earth on the ring plane,
                      // positive when the north face is seen; [-pi/2, pi/2]
  double b_sun;       // Saturnicentric latitude of the Sun on the ring plane
  double p;           // position angle of the north pole of the ring plane, [0, 2pi)
  double delta_u;     // |U_sun - U_earth|, longitudes in the ring plane, [0, 2pi);
                      // not folded: near 2pi when the two straddle +-pi
  double major_axis;  // outer edge of the outer ring, arcsec
  double minor_axis;  // major_axis |sin b_earth|, arcsec
};

/// The rings at T (Julian centuries from J2000.0). Positions on the ecliptic
/// and mean equinox of date (radians, AU): saturn_helio (l, b, r), saturn_geo
/// (lambda, beta, Delta). eps0: mean obliquity; dpsi, deps: nutation (radians).
/// Side effects: saturn_helio's l and b become the values corrected for the
/// heliocentric frame; saturn_geo's lambda and beta become apparent (aberration,
/// nutation in longitude). Radii are untouched. A second call with the same
/// records corrects them again.
/// Against published almanac values (1992 December 16, ERFA positions): the
/// latitudes within 0.0015 degree (ERFA's planetary theory), the rest to the
/// printed 0.001 degree.
void saturn_rings(double T, SphericalCoord& saturn_helio, SphericalCoord& saturn_geo,
                  double eps0, double dpsi, double deps, SaturnRings& out);

}  // namespace syzygy
