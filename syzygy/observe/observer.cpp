/*
 * Turns a geodetic site into Earth-fixed metres on the WGS84 ellipsoid and into its local east,
 * north and up unit vectors; the functions share nothing but the Observer's radian fields.
 */
#include "syzygy/observe/observer.hpp"

#include <cmath>
#include <limits>

#include "syzygy/core/units.hpp"

namespace syzygy {

Observer observer_from_degrees(double latitude_deg, double longitude_deg, double height_m) {
  return {latitude_deg * rad_per_deg, longitude_deg * rad_per_deg, height_m};
}

Vector3 observer_position_m(const Observer& site) {
  // Written as a negated <= so a NaN latitude fails too; the 1e-15 slack lets ±90 degrees that
  // rounded just past pi/2 through.
  if (!(std::fabs(site.latitude) <= half_pi * (1 + 1e-15))) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  // e2 is the first eccentricity squared, f(2 - f).
  const double e2 = wgs84_flattening * (2 - wgs84_flattening);
  const double sp = std::sin(site.latitude), cp = std::cos(site.latitude);
  // Radius of curvature in the prime vertical.
  const double n = wgs84_equatorial_radius_m / std::sqrt(1 - e2 * sp * sp);
  // r is the site's distance from the polar axis.
  const double r = (n + site.height) * cp;
  // z uses n(1 - e2), not n, because the normal meets the axis off the centre.
  return {r * std::cos(site.longitude), r * std::sin(site.longitude), (n * (1 - e2) + site.height) * sp};
}

LocalAxes local_axes(const Observer& site) {
  const double sp = std::sin(site.latitude), cp = std::cos(site.latitude);
  const double sl = std::sin(site.longitude), cl = std::cos(site.longitude);
  return {{-sl, cl, 0}, {-sp * cl, -sp * sl, cp}, {cp * cl, cp * sl, sp}};
}

}  // namespace syzygy
