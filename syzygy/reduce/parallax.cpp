/*
 * Turns an observer's geographic latitude and height into the geocentric pair rho cos phi', rho
 * sin phi', then uses that pair with the local sidereal time to move a geocentric right ascension
 * and declination to the topocentric place. observer_geocentric supplies the two inputs that each
 * of the three corrections takes. The corrections differ in method: rectangular vectors, tangent
 * formulae, or first order in the parallax.
 */
#include "syzygy/reduce/parallax.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"

namespace syzygy {

namespace {
constexpr double equatorial_radius_m = earth_equatorial_radius_km * 1000;
constexpr double polar_ratio = 1 - earth_flattening;

// A cos(delta) below this is a pole, where the right-ascension correction
// (divided by cos delta) is undefined; the double nearest pi/2 has cos 6.1e-17.
constexpr double pole_cos = 1e-15;
}  // namespace

void observer_geocentric(double phi, double h_m, double& rho_cos_phi, double& rho_sin_phi) {
  // u satisfies tan u = (1 - f) tan phi, and atan keeps it finite at phi = +-90 degrees. The
  // height then goes along the normal, direction phi, in equatorial radii.
  const double u = std::atan(polar_ratio * std::tan(phi));
  const double h = h_m / equatorial_radius_m;
  rho_sin_phi = polar_ratio * std::sin(u) + h * std::sin(phi);
  rho_cos_phi = std::cos(u) + h * std::cos(phi);
}

void topocentric_rect(double sin_pi, double theta, double rho_cos_phi, double rho_sin_phi,
                      double& alpha, double& delta, double& s) {
  const double H = theta - alpha;
  const double cd = std::cos(delta);
  const double X = cd * std::sin(H);
  const double Y = cd * std::cos(H) - rho_cos_phi * sin_pi;
  const double Z = std::sin(delta) - rho_sin_phi * sin_pi;
  // A nearer body looks larger. At an equatorial observer's zenith q = 1 - sin_pi, so s grows to s
  // / (1 - sin_pi).
  const double q = std::sqrt(X * X + Y * Y + Z * Z);  // topocentric / geocentric distance
  alpha = reduce_2pi(theta - std::atan2(X, Y));
  delta = std::asin(std::clamp(Z / q, -1.0, 1.0));
  s = s / q;
}

void parallax_small(double par, double theta, double rho_cos_phi, double rho_sin_phi,
                    double& alpha, double& delta) {
  const double H = theta - alpha;
  const double sd = std::sin(delta), cd = std::cos(delta);
  // Dividing by cd near a pole would blow up, so alpha is kept there.
  const double new_alpha =
      std::fabs(cd) >= pole_cos ? alpha - par * rho_cos_phi * std::sin(H) / cd : alpha;
  delta = delta - par * (rho_sin_phi * cd - rho_cos_phi * std::cos(H) * sd);
  alpha = new_alpha;
}

void topocentric_equatorial(double sin_pi, double theta, double rho_cos_phi, double rho_sin_phi,
                            double& alpha, double& delta) {
  const double H = theta - alpha;
  const double D = std::cos(delta) - rho_cos_phi * sin_pi * std::cos(H);
  const double d_alpha = std::atan(-rho_cos_phi * sin_pi * std::sin(H) / D);
  // tan delta' is the shifted z over D, times cos d_alpha.
  const double new_delta = std::atan((std::sin(delta) - rho_sin_phi * sin_pi) * std::cos(d_alpha) / D);
  alpha = alpha + d_alpha;
  delta = new_delta;
}

}  // namespace syzygy
