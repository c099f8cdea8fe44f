#include "syzygy/physical/saturn_rings.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/physical/internal/pole_geometry.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
// Corrections of the heliocentric place: 0.01759 and 0.000764 degrees.
constexpr double longitude_correction = 0.0003070034154258026;
constexpr double latitude_correction = 1.3334315485236678e-05;
constexpr double major_axis_at_1au = 375.35;  // arcsec
}  // namespace

void saturn_rings(double T, SphericalCoord& saturn_helio, SphericalCoord& saturn_geo, double eps0,
                  double dpsi, double deps, SaturnRings& out) {
  // Ring plane: inclination and ascending node on the ecliptic of date.
  const double i = (28.075216 - 0.012998 * T + 0.000004 * T * T) * rad_per_deg;
  const double node = (169.50847 + 1.394681 * T + 0.000412 * T * T) * rad_per_deg;
  double lambda = saturn_geo.longitude;
  double beta = saturn_geo.latitude;
  const double b_earth = std::asin(std::sin(i) * std::cos(beta) * std::sin(lambda - node) -
                                   std::cos(i) * std::sin(beta));
  const double major = major_axis_at_1au / saturn_geo.radius;
  const double minor = major * std::fabs(std::sin(b_earth));

  // Heliocentric place corrected, and the Sun's latitude on the ring plane.
  const double orbit_node = (113.6655 + 0.8771 * T) * rad_per_deg;
  const double r = saturn_helio.radius;
  const double l = saturn_helio.longitude - longitude_correction / r;
  const double b = saturn_helio.latitude - latitude_correction * std::cos(l - orbit_node) / r;
  saturn_helio.longitude = l;
  saturn_helio.latitude = b;
  const double b_sun =
      std::asin(std::sin(i) * std::cos(b) * std::sin(l - node) - std::cos(i) * std::sin(b));

  // Longitudes of the Sun and the Earth measured in the ring plane.
  const double u_sun =
      std::atan2(std::sin(i) * std::sin(b) + std::cos(i) * std::cos(b) * std::sin(l - node),
                 std::cos(b) * std::cos(l - node));
  const double u_earth = std::atan2(
      std::sin(i) * std::sin(beta) + std::cos(i) * std::cos(beta) * std::sin(lambda - node),
      std::cos(beta) * std::cos(lambda - node));
  const double delta_u = std::fabs(u_sun - u_earth);

  // Pole of the ring plane, and the apparent places of Saturn and the pole.
  double lambda0 = node - 90.0 * rad_per_deg;
  const double beta0 = 90.0 * rad_per_deg - i;
  lambda += detail::physical_aberration_constant * std::cos(lambda0 - lambda) / std::cos(beta);
  beta += detail::physical_aberration_constant * std::sin(lambda0 - lambda) * std::sin(beta);
  lambda += dpsi;
  lambda0 += dpsi;
  saturn_geo.longitude = lambda;
  saturn_geo.latitude = beta;
  const double eps = eps0 + deps;
  double alpha0 = 0.0, delta0 = 0.0, alpha = 0.0, delta = 0.0;
  ecliptic_to_equatorial(lambda0, beta0, eps, alpha0, delta0);
  ecliptic_to_equatorial(lambda, beta, eps, alpha, delta);
  const double p = detail::position_angle(alpha0, delta0, alpha, delta);

  out = {b_earth, b_sun, p, delta_u, major, minor};
}

}  // namespace syzygy
