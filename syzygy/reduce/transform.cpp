/*
 * Rotates angles between the ecliptic, equatorial, horizontal and galactic frames with closed-form
 * spherical trigonometry, and gives the refraction for a true altitude. The functions keep no
 * state and do not call one another. Every asin goes through safe_asin, so a sine that rounding
 * pushes just past ±1 still yields a finite angle.
 */
#include "syzygy/reduce/transform.hpp"

#include <algorithm>
#include <cmath>

#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

// asin of a sine that rounding may have pushed a few ulps beyond [-1, 1].
double safe_asin(double s) { return std::asin(std::clamp(s, -1.0, 1.0)); }
}  // namespace

void ecliptic_to_equatorial(double lambda, double beta, double eps, double& alpha, double& delta) {
  const double sl = std::sin(lambda), cl = std::cos(lambda);
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double se = std::sin(eps), ce = std::cos(eps);
  double a = std::atan2(cb * sl * ce - sb * se, cb * cl);
  // atan2 returns (-pi, pi], so only negative results need a turn added: -0.1 becomes 6.1832,
  // which keeps alpha in [0, 2pi).
  if (a < 0) a += two_pi;
  alpha = a;
  delta = safe_asin(sb * ce + cb * se * sl);
}

void equatorial_to_horizontal(double alpha, double delta, double theta, double phi,
                              double& azimuth, double& altitude) {
  const double H = theta - alpha;
  const double sH = std::sin(H), cH = std::cos(H);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double sd = std::sin(delta), cd = std::cos(delta);
  // This is the usual form divided through by cos(delta); atan2 keeps the quadrant. On the
  // meridian with delta above phi, sH = 0 and the denominator is negative, giving azimuth pi (due
  // north).
  azimuth = std::atan2(sH, cH * sp - std::tan(delta) * cp);
  altitude = safe_asin(sp * sd + cp * cd * cH);
}

double refraction(double h) {
  const double h_deg = h * deg_per_rad;
  // Arc-minutes; 10.3 degrees in radians; the constant makes it 0 at the zenith.
  const double r_arcmin = 1.02 / std::tan(h + 0.17976891295541594 / (h_deg + 5.11)) + 0.0019279;
  // The formula works in arc-minutes: converting to degrees and dividing by 60 gives radians.
  return r_arcmin * rad_per_deg / 60;
}

void equatorial_to_galactic(double alpha, double delta, double& l, double& b) {
  constexpr double node_ra = 3.3553954869590985;   // 192.25 degrees
  constexpr double l_offset = 5.2883476335428181;  // 303 degrees
  constexpr double sin_pole = 0.4601, cos_pole = 0.8878;  // pole at declination 27.4 degrees
  const double x = node_ra - alpha;
  // l is not reduced: 303 degrees minus an atan2 result in (-180, 180] lands in [123, 483).
  l = l_offset - std::atan2(std::sin(x), sin_pole * std::cos(x) - cos_pole * std::tan(delta));
  b = safe_asin(sin_pole * std::sin(delta) + cos_pole * std::cos(delta) * std::cos(x));
}

}  // namespace syzygy
