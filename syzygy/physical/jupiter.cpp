/*
 * Computes the appearance of Jupiter's disk. A linear pole model and rotation angles in days from
 * 1950 feed the planetocentric declinations of the Sun and the Earth and the central meridians.
 * The geocentric place then gets aberration, and both place and pole get nutation before the
 * position angle is taken. nutation_equatorial is both a public routine and a helper for that last
 * step.
 */
#include "syzygy/physical/jupiter.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/orbits/photometry.hpp"
#include "syzygy/physical/internal/pole_geometry.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
// Light-time shift of the central meridians per AU of distance: 5.07033 and
// 5.02626 degrees for Systems I and II.
constexpr double light_time_system1 = 0.0884939526626441;
constexpr double light_time_system2 = 0.08772478606129018;
}  // namespace

void jupiter_physical_ephemeris(double T, const SphericalCoord& jupiter_helio,
                                const SphericalCoord& earth_helio,
                                const SphericalCoord& jupiter_geo, double eps0, double dpsi,
                                double deps, JupiterPhysical& out) {
  // T1 counts Julian centuries from 1950 rather than J2000, the unit of the pole rates; T = 0
  // gives d = 18262.5 and T1 = 0.5.
  const double jd = 36525.0 * T + 2451545.0;
  const double d = jd - 2433282.5;  // days from 1950 January 1.0
  const double T1 = d / 36525.0;
  // Pole of Jupiter, equatorial, mean equinox of date.
  double alpha0 = (268.0 + 0.1061 * T1) * rad_per_deg;
  double delta0 = (64.5 - 0.0164 * T1) * rad_per_deg;
  const double W1 = reduce_2pi((17.71 + 877.90003539 * d) * rad_per_deg);
  const double W2 = reduce_2pi((16.838 + 870.27003539 * d) * rad_per_deg);

  // Declination of the Sun seen from Jupiter.
  double alpha_s = 0.0, delta_s = 0.0;
  ecliptic_to_equatorial(jupiter_helio.longitude, jupiter_helio.latitude, eps0, alpha_s, delta_s);
  // The heliocentric place is passed as is: planetocentric_declination negates its sine, turning
  // Jupiter's direction from the Sun into the Sun's direction from Jupiter.
  const double ds = detail::planetocentric_declination(alpha0, delta0, alpha_s, delta_s);

  // Jupiter's geocentric place on the mean equator of date.
  double alpha = 0.0, delta = 0.0;
  detail::ecliptic_position_to_equatorial(jupiter_geo, eps0, alpha, delta);
  const double xi = detail::meridian_angle(alpha0, delta0, alpha, delta);
  const double de = detail::planetocentric_declination(alpha0, delta0, alpha, delta);
  const double Delta = jupiter_geo.radius;
  // The light-time term grows with distance; Delta = 4.5 AU subtracts about 0.398 rad (22.8
  // degrees) in System I.
  const double omega1 = reduce_2pi(W1 - xi - light_time_system1 * Delta);
  const double omega2 = reduce_2pi(W2 - xi - light_time_system2 * Delta);

  const double l = jupiter_helio.longitude;
  const double l0 = earth_helio.longitude;
  double phase = 1.0 - illuminated_fraction(jupiter_helio.radius, earth_helio.radius, Delta);
  // At opposition sin(l - l0) is 0, so the sign is kept and the correction stays near zero.
  if (std::sin(l - l0) < 0) phase = -phase;

  // Apparent place: annual aberration, then nutation of Jupiter and its pole.
  const double eps = eps0 + deps;
  const double kappa = detail::physical_aberration_constant;
  alpha += kappa *
           (std::cos(alpha) * std::cos(l0) * std::cos(eps) + std::sin(alpha) * std::sin(l0)) /
           std::cos(delta);
  // This reads alpha after its own aberration correction above.
  delta += kappa * (std::cos(l0) * std::cos(eps) *
                        (std::tan(eps) * std::cos(delta) - std::sin(alpha) * std::sin(delta)) +
                    std::cos(alpha) * std::sin(delta) * std::sin(l0));
  // The pole and the planet take the same nutation and obliquity, so the position angle compares
  // places on one equator.
  nutation_equatorial(dpsi, deps, eps, alpha0, delta0);
  nutation_equatorial(dpsi, deps, eps, alpha, delta);
  const double p = detail::position_angle(alpha0, delta0, alpha, delta);

  out = {ds, de, omega1, omega2, phase, p};
}

void nutation_equatorial(double dpsi, double deps, double eps, double& alpha, double& delta) {
  // 1.54 rad is about 88.2 degrees; beyond it tan(d) grows fast and the first-order terms lose
  // accuracy.
  if (std::fabs(delta) < 1.54) {
    const double a = alpha, d = delta;
    alpha = a + (std::cos(eps) + std::sin(eps) * std::sin(a) * std::tan(d)) * dpsi -
            std::cos(a) * std::tan(d) * deps;
    delta = d + std::sin(eps) * std::cos(a) * dpsi + std::sin(a) * deps;
    return;
  }
  // Near the celestial poles: through ecliptic coordinates.
  double lambda = 0.0, beta = 0.0;
  // The negated obliquity turns the rotation into equatorial-to-ecliptic; the longitude then moves
  // by dpsi and returns on the obliquity eps + deps.
  ecliptic_to_equatorial(alpha, delta, -eps, lambda, beta);
  ecliptic_to_equatorial(lambda + dpsi, beta, eps + deps, alpha, delta);
}

}  // namespace syzygy
