#include "syzygy/physical/mars.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/orbits/photometry.hpp"
#include "syzygy/physical/internal/pole_geometry.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr double light_time_per_au = light_days_per_au_rounded / 36525;  // Julian centuries per AU
// Corrections of the heliocentric place: 0.00697 and 0.000225 degrees.
constexpr double longitude_correction = 0.00012164944886400476;
constexpr double latitude_correction = 3.926990816987241e-06;
constexpr double diameter_at_1au = 9.36;  // arcsec
}  // namespace

void mars_physical_ephemeris(double T, SphericalCoord& mars_helio,
                             const SphericalCoord& earth_helio, SphericalCoord& mars_geo,
                             double eps0, double dpsi, double deps, MarsPhysical& out) {
  // Pole of Mars, ecliptic of date.
  double lambda0 = (352.9065 + 1.1733 * T) * rad_per_deg;
  const double beta0 = (63.2818 - 0.00394 * T) * rad_per_deg;
  double lambda = mars_geo.longitude;
  double beta = mars_geo.latitude;
  const double de = detail::planetocentric_declination(lambda0, beta0, lambda, beta);

  // Heliocentric place corrected, and the declination of the Sun.
  const double node = (49.5581 + 0.7721 * T) * rad_per_deg;  // node of the orbit
  const double r = mars_helio.radius;
  const double l = mars_helio.longitude - longitude_correction / r;
  const double b = mars_helio.latitude - latitude_correction * std::cos(l - node) / r;
  mars_helio.longitude = l;
  mars_helio.latitude = b;
  const double ds = detail::planetocentric_declination(lambda0, beta0, l, b);

  // Central meridian, at the instant the light left Mars.
  const double Delta = mars_geo.radius;
  const double jd_emitted = 36525.0 * (T - light_time_per_au * Delta) + 2451545.0;
  const double W = (11.504 + 350.89200025 * (jd_emitted - 2433282.5)) * rad_per_deg;
  double alpha0 = 0.0, delta0 = 0.0;
  ecliptic_to_equatorial(lambda0, beta0, eps0, alpha0, delta0);
  double alpha = 0.0, delta = 0.0;
  detail::ecliptic_position_to_equatorial(mars_geo, eps0, alpha, delta);
  const double xi = detail::meridian_angle(alpha0, delta0, alpha, delta);
  const double omega = reduce_2pi(W - xi);

  // Apparent places of Mars and its pole: aberration, then nutation.
  const double l0 = earth_helio.longitude;
  lambda += detail::physical_aberration_constant * std::cos(l0 - lambda) / std::cos(beta);
  beta += detail::physical_aberration_constant * std::sin(l0 - lambda) * std::sin(beta);
  lambda0 += dpsi;
  lambda += dpsi;
  mars_geo.longitude = lambda;
  mars_geo.latitude = beta;
  const double eps = eps0 + deps;
  ecliptic_to_equatorial(lambda, beta, eps, alpha, delta);
  ecliptic_to_equatorial(lambda0, beta0, eps, alpha0, delta0);
  const double p = detail::position_angle(alpha0, delta0, alpha, delta);

  // The Sun as seen from the Earth, for the side of the defect.
  double alpha_s = 0.0, delta_s = 0.0;
  ecliptic_to_equatorial(l0 + pi, -earth_helio.latitude, eps, alpha_s, delta_s);
  const double q_angle =
      std::atan2(std::cos(delta_s) * std::sin(alpha_s - alpha),
                 std::sin(delta_s) * std::cos(delta) -
                     std::cos(delta_s) * std::sin(delta) * std::cos(alpha_s - alpha)) +
      pi;

  const double d = diameter_at_1au / Delta;
  // Rounding may push the illuminated fraction a hair outside [0, 1].
  const double k = std::clamp(illuminated_fraction(r, earth_helio.radius, Delta), 0.0, 1.0);
  out = {ds, de, omega, p, q_angle, (1.0 - k) * d, d};
}

}  // namespace syzygy
