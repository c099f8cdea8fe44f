/*
 * Computes how a body looks from the geocentre, using only fields of its apparent place plus, for
 * Saturn, ring geometry at the instant's TT. The elongation comes from the spherical angle between
 * the body's and the Sun's ecliptic places. The Moon's phase angle comes from the Sun-Earth-Moon
 * triangle, and its magnitude stays NaN. For a planet, the phase angle, lit fraction and magnitude
 * come from the photometry functions. Any other body code returns all four fields as NaN.
 */
#include "syzygy/observe/appearance.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/orbits/photometry.hpp"
#include "syzygy/physical/saturn_rings.hpp"
#include "syzygy/reduce/nutation.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

Appearance appearance(BodyId body, const ApparentPlace& place, const Instant& at) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Appearance a{nan, nan, nan, nan};
  // Relies on the planet codes being contiguous from body_mercury to body_pluto, with Earth left
  // out.
  const bool planet = body >= body_mercury && body <= body_pluto && body != body_earth;
  if (!planet && body != body_moon) return a;

  // Spherical law of cosines on ecliptic latitude and longitude; the clamp keeps acos from
  // returning NaN when rounding pushes the cosine past plus or minus 1.
  a.elongation = std::acos(std::clamp(std::sin(place.latitude) * std::sin(place.sun_latitude) +
                                          std::cos(place.latitude) * std::cos(place.sun_latitude) *
                                              std::cos(place.longitude - place.sun_longitude),
                                      -1.0, 1.0));
  if (body == body_moon) {
    // The angle at the Moon of the triangle Sun-Earth-Moon (km).
    const double R = place.sun_distance * km_per_au;
    // With elongation psi, the angle at the Moon is atan2(R sin psi, d - R cos psi). At full Moon
    // psi is near pi, which gives about 0 and lit fraction 1; at new Moon d - R cos psi is
    // negative, which gives about pi and fraction 0.
    a.phase_angle =
        std::atan2(R * std::sin(a.elongation), place.geometric.radius - R * std::cos(a.elongation));
    a.illuminated = (1 + std::cos(a.phase_angle)) / 2;
    return a;
  }

  const double r = place.heliocentric.radius, R = place.sun_distance, delta = place.distance;
  a.phase_angle = phase_angle(r, R, delta);
  a.illuminated = illuminated_fraction(r, R, delta);
  double delta_u = 0, b = 0;
  // Only Saturn gets ring terms; for every other planet, delta_u and b stay 0 in the magnitude.
  if (body == body_saturn) {
    const double T = julian_centuries(at.jd_tt());
    double dpsi = 0, deps = 0;
    nutation(T, dpsi, deps);
    SphericalCoord helio = place.heliocentric, geo = place.geometric;
    SaturnRings rings;
    saturn_rings(T, helio, geo, mean_obliquity(T), dpsi, deps, rings);
    delta_u = rings.delta_u;
    b = rings.b_earth;
  }
  a.magnitude = planet_magnitude(body, r, delta, a.phase_angle, delta_u, b);
  return a;
}

}  // namespace syzygy
