/*
 * Annual aberration is computed from the Sun's true longitude and the Earth's orbital
 * eccentricity, which sun_true_longitude derives from mean elements and annual_aberration then
 * consumes. annual_aberration shifts alpha and delta in place, adding the eccentricity terms only
 * in mode 2. aberration_e_terms adds or removes the fixed E-terms. Both routines share pole_cos,
 * so right ascension is left alone wherever cos(delta) is zero to rounding.
 */
#include "syzygy/reduce/aberration.hpp"

#include <cmath>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr double kappa = aberration_constant;  // radians

// A cos(delta) below this is a pole: the right-ascension corrections, which
// divide by it, are undefined there (the double nearest pi/2 has cos 6.1e-17).
constexpr double pole_cos = 1e-15;
}  // namespace

void sun_true_longitude(double T, double& theta, double& e) {
  const double ecc = 0.016708617 - T * (0.00004204 + 1.236e-7 * T);
  const double M = (357.5291 + T * (35999.05028 - 0.0001561 * T)) * rad_per_deg;
  const double L0 = (280.46646 + T * (36000.76983 + 0.0003032 * T)) * rad_per_deg;
  const double e2 = ecc * ecc;
  // Equation of the centre as a series in e up to e cubed, in radians. theta = L0 + c is never
  // reduced, so the test's T = -0.0722 yields -2320.09 degrees.
  const double c = (2 - 0.25 * e2) * ecc * std::sin(M) + 1.25 * e2 * std::sin(2 * M) +
                   1.0833333333 * e2 * ecc * std::sin(3 * M);
  theta = L0 + c;
  e = ecc;
}

void annual_aberration(double T, double eps, int mode, double& alpha, double& delta) {
  const double se = std::sin(eps), ce = std::cos(eps);
  // The sines and cosines are taken before either coordinate changes, so the delta correction uses
  // the alpha that was passed in.
  const double sa = std::sin(alpha), ca = std::cos(alpha);
  const double sd = std::sin(delta), cd = std::cos(delta);
  double theta, e;
  sun_true_longitude(T, theta, e);
  double u = std::sin(theta), v = std::cos(theta);
  // Only exactly 2 selects this branch; 0, 1, 3 and -1 all give the circular result.
  if (mode == aberration_with_eccentricity) {
    // Longitude of the perihelion of the Earth's orbit.
    const double pi_p =
        (earth_perihelion_j2000_deg + T * (earth_perihelion_rate_aberration_deg + earth_perihelion_rate2_deg * T)) *
        rad_per_deg;
    // Subtracting e times the perihelion direction from the Sun's direction cosines carries the
    // eccentricity terms into both corrections.
    u -= e * std::sin(pi_p);
    v -= e * std::cos(pi_p);
  }
  if (std::fabs(cd) >= pole_cos) alpha -= kappa * (v * ca * ce + u * sa) / cd;
  delta -= kappa * (v * (se * cd - ce * sa * sd) + u * ca * sd);
}

void aberration_e_terms(int mode, double& alpha, double& delta) {
  const double a = alpha + 2.945243112740431;  // alpha + 168.75 degrees
  const double sd = std::sin(delta), cd = std::cos(delta);
  const double d_alpha = std::fabs(cd) >= pole_cos ? 1.65079058417797e-6 * std::sin(a) / cd : 0.0;
  const double d_delta = 1.653214652583518e-6 * std::cos(a) * sd + 1.4059596752176545e-7 * cd;
  // The two branches are exact negatives. A take-out followed by a put-in still evaluates at the
  // shifted place, so the round trip is restored only to second order.
  if (mode == e_terms_take_out) {
    alpha += d_alpha;
    delta += d_delta;
  } else {
    alpha -= d_alpha;
    delta -= d_delta;
  }
}

}  // namespace syzygy
