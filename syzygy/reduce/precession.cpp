#include "syzygy/reduce/precession.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/reduce/aberration.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
constexpr double julian_to_tropical = 1.0000213584301634;  // century length ratio
constexpr double j2000_from_b1900 = 0.9999914168377778;    // Julian centuries
constexpr double tb = -0.5000020944558512;  // B1950.0 (JD 2433282.4235), centuries from J2000.0

// Turns alpha, delta by the precession angles zeta, z, theta (arcsec).
void rotate(double zeta, double z, double theta, double& alpha, double& delta) {
  zeta *= rad_per_arcsec;
  z *= rad_per_arcsec;
  theta *= rad_per_arcsec;
  const double cd = std::cos(delta), sd = std::sin(delta);
  const double ct = std::cos(theta), st = std::sin(theta);
  const double az = alpha + zeta;
  const double a = cd * std::sin(az);
  const double b = ct * cd * std::cos(az) - st * sd;
  const double c = st * cd * std::cos(az) + ct * sd;
  alpha = std::atan2(a, b) + z;
  if (alpha < 0.0) alpha += two_pi;
  if (alpha >= two_pi) alpha -= two_pi;
  delta = std::asin(std::clamp(c, -1.0, 1.0));  // rounding can take c past +-1 at a pole
}

// A place whose declination went past a pole, re-expressed with |delta| <= pi/2.
void fold_over_pole(double& alpha, double& delta) {
  if (std::fabs(delta) <= half_pi) return;
  delta = std::copysign(pi, delta) - delta;
  alpha += alpha < pi ? pi : -pi;
}
}  // namespace

void precess_fk5(double T0, double T, double& alpha, double& delta) {
  const double t = T - T0;
  const double k = 2306.2181 + 1.39656 * T0 - 0.000139 * T0 * T0;
  const double zeta = k * t + (0.30188 - 0.000344 * T0) * t * t + 0.017998 * t * t * t;
  const double z = k * t + (1.09468 + 0.000066 * T0) * t * t + 0.018203 * t * t * t;
  const double theta = (2004.3109 - 0.8533 * T0 - 0.000217 * T0 * T0) * t -
                       (0.42665 + 0.000217 * T0) * t * t - 0.041833 * t * t * t;
  rotate(zeta, z, theta, alpha, delta);
}

void precess_fk4(double T0, double T, double& alpha, double& delta) {
  const double t = (T - T0) * julian_to_tropical;
  // Tropical centuries from B1900.0 to T0.
  const double t0 = (T0 + j2000_from_b1900) * julian_to_tropical;
  const double zeta = (2304.25 + 1.396 * t0) * t + 0.302 * t * t + 0.018 * t * t * t;
  const double z = zeta + 0.791 * t * t + 0.001 * t * t * t;
  const double theta = (2004.682 - 0.853 * t0) * t - 0.426 * t * t - 0.042 * t * t * t;
  rotate(zeta, z, theta, alpha, delta);
}

double equinox_correction(double T) { return (0.0775 + 0.085 * T) * 15.0 * rad_per_arcsec; }

void fk5_to_fk4(double& alpha, double& delta, double mu_alpha, double mu_delta) {
  alpha -= equinox_correction(tb);
  alpha += mu_alpha * tb;
  delta += mu_delta * tb;
  precess_fk5(0.0, tb, alpha, delta);
  aberration_e_terms(e_terms_put_in, alpha, delta);  // the E-terms put in
  fold_over_pole(alpha, delta);
}

void fk4_to_fk5(double& alpha, double& delta, double mu_alpha, double mu_delta) {
  aberration_e_terms(e_terms_take_out, alpha, delta);  // the E-terms taken out
  alpha -= mu_alpha * tb;
  delta -= mu_delta * tb;
  precess_fk4(tb, 0.0, alpha, delta);
  // The place now belongs to epoch J2000.0: its FK4 proper motion carried the
  // drift of the FK4 equinox with it, so the correction is the one of J2000.0.
  alpha += equinox_correction(0.0);
}

}  // namespace syzygy
