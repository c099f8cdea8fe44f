#include "syzygy/physical/moon_physical.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/physical/internal/pole_geometry.hpp"
#include "syzygy/reduce/transform.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
// Inclination of the mean lunar equator on the ecliptic, 1.54242 degrees.
constexpr double lunar_equator_inclination = 0.026920307448610938;
}  // namespace

void moon_libration_series(double T, double Omega, double D, double Mp, double M, double F,
                           double E, double& rho, double& sigma, double& tau) {
  using std::cos, std::sin;
  const double K1 = (119.75 + 131.849 * T) * rad_per_deg;
  const double K2 = (72.56 + 20.186 * T) * rad_per_deg;
  // Coefficients in degrees.
  rho = rad_per_deg * (
      - 0.02752 * cos(Mp)
      - 0.02245 * sin(F)
      + 0.00684 * cos(Mp - 2 * F)
      - 0.00293 * cos(2 * F)
      - 0.00085 * cos(2 * F - 2 * D)
      - 0.00054 * cos(Mp - 2 * D)
      - 0.00020 * sin(Mp + F)
      - 0.00020 * cos(Mp + 2 * F)
      - 0.00020 * cos(Mp - F)
      + 0.00014 * cos(Mp + 2 * F - 2 * D));
  sigma = rad_per_deg * (
      - 0.02816 * sin(Mp)
      + 0.02244 * cos(F)
      - 0.00682 * sin(Mp - 2 * F)
      - 0.00279 * sin(2 * F)
      - 0.00083 * sin(2 * F - 2 * D)
      + 0.00069 * sin(Mp - 2 * D)
      + 0.00040 * cos(Mp + F)
      - 0.00025 * sin(2 * Mp)
      - 0.00023 * sin(Mp + 2 * F)
      + 0.00020 * cos(Mp - F)
      + 0.00019 * sin(Mp - F)
      + 0.00013 * sin(Mp + 2 * F - 2 * D)
      - 0.00010 * cos(Mp - 3 * F));
  tau = rad_per_deg * (
      + 0.02520 * E * sin(M)
      + 0.00473 * sin(2 * Mp - 2 * F)
      - 0.00467 * sin(Mp)
      + 0.00396 * sin(K1)
      + 0.00276 * sin(2 * Mp - 2 * D)
      + 0.00196 * sin(Omega)
      - 0.00183 * cos(Mp - F)
      + 0.00115 * sin(Mp - 2 * D)
      - 0.00096 * sin(Mp - D)
      + 0.00046 * sin(2 * F - 2 * D)
      - 0.00039 * sin(Mp - F)
      - 0.00032 * sin(Mp - M - 2 * D)
      + 0.00027 * sin(2 * Mp - M - 2 * D)
      + 0.00023 * sin(K2)
      - 0.00014 * sin(2 * D)
      + 0.00014 * cos(2 * Mp - 2 * F)
      - 0.00012 * sin(Mp - 2 * F)
      - 0.00012 * sin(2 * Mp)
      + 0.00011 * sin(2 * Mp - 2 * M - 2 * D));
}

void moon_physical_ephemeris(double T, SphericalCoord& moon, const SphericalCoord& sun,
                             double eps0, double delta_psi, double delta_eps,
                             MoonPhysical& result) {
  double Omega = 0.0, D = 0.0, M = 0.0, Mp = 0.0, F = 0.0, E = 0.0;
  moon_arguments(T, Omega, D, M, Mp, F, E);
  const double I = lunar_equator_inclination;
  const double lambda = moon.longitude;
  const double beta = moon.latitude;

  // Optical librations: the Earth's direction in the Moon's mean-equator frame.
  const double W = lambda - Omega;
  const double A = std::atan2(
      std::sin(W) * std::cos(beta) * std::cos(I) - std::sin(beta) * std::sin(I),
      std::cos(W) * std::cos(beta));
  const double l_optical = reduce_pm_pi(A - F);
  const double b_optical =
      std::asin(-std::sin(W) * std::cos(beta) * std::sin(I) - std::sin(beta) * std::cos(I));

  // Physical librations.
  double rho = 0.0, sigma = 0.0, tau = 0.0;
  moon_libration_series(T, Omega, D, Mp, M, F, E, rho, sigma, tau);
  const double l_physical =
      -tau + (rho * std::cos(A) + sigma * std::sin(A)) * std::tan(b_optical);
  const double b_physical = sigma * std::cos(A) - rho * std::sin(A);

  // Apparent equatorial place, and the position angle of the axis.
  const double eps = eps0 + delta_eps;
  const double lambda_app = lambda + delta_psi;
  moon.longitude = lambda_app;
  double alpha = 0.0, delta = 0.0;
  ecliptic_to_equatorial(lambda_app, beta, eps, alpha, delta);
  const double V = Omega + delta_psi + sigma / std::sin(I);
  const double X = std::sin(I + rho) * std::sin(V);
  const double Y = std::sin(I + rho) * std::cos(V) * std::cos(eps) -
                   std::cos(I + rho) * std::sin(eps);
  const double omega = std::atan2(X, Y);
  // Projected on the disk at the Earth's selenographic latitude b (the total
  // libration in latitude).
  const double b = b_optical + b_physical;
  const double p = std::asin(std::sqrt(X * X + Y * Y) * std::cos(alpha - omega) / std::cos(b));

  // Phase angle from the geocentric elongation psi, and illuminated fraction.
  const double psi = std::acos(std::cos(lambda_app - sun.longitude) * std::cos(beta));
  const double R = sun.radius;
  const double delta_au = moon.radius / km_per_au_iau1976;
  // atan of the quotient, moved into [0, pi] when negative; the two-argument
  // form also gives pi (not -0) at an exact conjunction, where sin psi = 0.
  const double i = std::atan2(R * std::sin(psi), delta_au - R * std::cos(psi));
  const double k = (1.0 + std::cos(i)) / 2.0;

  // Position angle of the bright limb.
  double alpha0 = 0.0, delta0 = 0.0;
  ecliptic_to_equatorial(sun.longitude, sun.latitude, eps, alpha0, delta0);
  const double chi = detail::position_angle(alpha0, delta0, alpha, delta);

  result = {l_optical + l_physical, b, l_optical, b_optical, l_physical,
            b_physical, p, i, k, chi};
}

}  // namespace syzygy
