#include "syzygy/orbits/two_body.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "syzygy/core/constants.hpp"
#include "syzygy/orbits/photometry.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Double-double numbers: hi + lo with |lo| <= ulp(hi)/2, about 106 bits.
struct Dd {
  double hi, lo;
};

Dd quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

Dd two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Dd two_prod(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

Dd mul(Dd x, Dd y) {
  Dd p = two_prod(x.hi, y.hi);
  p.lo += x.hi * y.lo + x.lo * y.hi;
  return quick_two_sum(p.hi, p.lo);
}

Dd add(Dd x, Dd y) {
  Dd s = two_sum(x.hi, y.hi);
  s.lo += x.lo + y.lo;
  return quick_two_sum(s.hi, s.lo);
}

Dd div(Dd x, Dd y) {
  const double q1 = x.hi / y.hi;
  const Dd r = add(x, mul({-q1, 0}, y));
  const double q2 = r.hi / y.hi;
  const Dd r2 = add(r, mul({-q2, 0}, y));
  const double q3 = r2.hi / y.hi;
  const Dd q = quick_two_sum(q1, q2);
  return add(q, {q3, 0});
}

Dd sqrt_dd(Dd x) {
  const double s = std::sqrt(x.hi);
  const double rest = std::fma(-s, s, x.hi) + x.lo;
  return quick_two_sum(s, rest / (2 * s));
}

// 2 pi as a double-double.
constexpr Dd two_pi_dd = {6.283185307179586232, 2.449293598294706e-16};

// Stumpff functions c2(z) = (1 - cos sqrt z)/z and c3(z) = (sqrt z - sin sqrt z)/z^1.5,
// continued through z = 0 and to z < 0 (cosh, sinh). Series while |z| < 4,
// where the closed forms lose digits to cancellation.
void stumpff(double z, double& c2, double& c3) {
  if (std::fabs(z) < 4) {
    double t2 = 0.5, t3 = 1.0 / 6;
    c2 = t2;
    c3 = t3;
    for (int k = 1; k < 40; ++k) {
      t2 *= -z / ((2 * k + 1) * (2 * k + 2));
      t3 *= -z / ((2 * k + 2) * (2 * k + 3));
      c2 += t2;
      c3 += t3;
      if (std::fabs(t2) < 1e-18 * c2 && std::fabs(t3) < 1e-18 * c3) break;
    }
  } else if (z > 0) {
    const double s = std::sqrt(z);
    const double h = std::sin(s / 2);
    c2 = 2 * h * h / z;
    c3 = (s - std::sin(s)) / (z * s);
  } else {
    const double s = std::sqrt(-z);
    const double h = std::sinh(s / 2);
    c2 = 2 * h * h / -z;
    c3 = (std::sinh(s) - s) / (-z * s);
  }
}

// Perifocal state (x toward perihelion, y a quarter turn ahead) tau days after
// perihelion passage, for q, e and alpha = 1/a = (1 - e)/q.
void perifocal_state(double tau, double q, double e, double alpha, double p[2], double v[2]) {
  const double sqrt_mu = std::sqrt(gm_sun_au3_day2);
  const double sign = tau < 0 ? -1.0 : 1.0;
  const double target = sqrt_mu * std::fabs(tau);
  // Universal Kepler equation F(x) = q x + e x^3 c3(alpha x^2) - target = 0,
  // F' = r > 0. The parabola's cubic q x + x^3/6 bounds the root: from below
  // for e < 1, from above for e >= 1. Its real root in a form free of cancellation.
  const double cube = std::cbrt(3 * target + std::sqrt(9 * target * target + 8 * q * q * q));
  const double cubic_root = 6 * target / (cube * cube + 2 * q + 4 * q * q / (cube * cube));
  double lo = 0, hi = cubic_root;
  if (e < 1) {
    hi = std::sqrt(1 / alpha) * pi;  // half a revolution: eccentric anomaly pi
    lo = std::fmin(cubic_root, hi);
  }
  double x = e < 1 ? std::fmin(hi, std::fmax(lo, cubic_root * (1 + 0.5 * e))) : hi;
  double c2 = 0.5, c3 = 1.0 / 6;
  for (int iter = 0; iter < 200; ++iter) {
    stumpff(alpha * x * x, c2, c3);
    const double f = q * x + e * x * x * x * c3 - target;
    const double r = q + e * x * x * c2;
    if (!std::isfinite(f) || f > 0)
      hi = x;
    else if (f < 0)
      lo = x;
    else
      break;
    double next = x - f / r;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    const double step = std::fabs(next - x);
    x = next;
    if (step <= 2e-16 * std::fabs(x) || hi - lo <= 2e-16 * hi) break;
  }
  stumpff(alpha * x * x, c2, c3);
  const double z = alpha * x * x;
  const double r = q + e * x * x * c2;
  const double vq = std::sqrt(gm_sun_au3_day2 * (1 + e) / q);  // speed at perihelion
  p[0] = q - x * x * c2;
  p[1] = sign * x * std::sqrt(q * (1 + e)) * (1 - z * c3);
  v[0] = sign * sqrt_mu * x * (z * c3 - 1) / r;
  v[1] = q * (1 - z * c2) / r * vq;
}

}  // namespace

ConicOrbit conic_orbit(const SmallBodyElements& b) {
  ConicOrbit o;
  o.eccentricity = b.eccentricity;
  o.inclination = b.inclination * rad_per_deg;
  o.ascending_node = b.ascending_node * rad_per_deg;
  o.argument_of_perihelion = b.argument_of_perihelion * rad_per_deg;
  if (b.kind == SmallBodyKind::asteroid) {
    o.epoch_jd = b.epoch_jd;
    o.mean_anomaly = b.mean_anomaly * rad_per_deg;
    o.semi_major_axis = b.semi_major_axis;
    o.perihelion_distance = b.semi_major_axis * (1 - b.eccentricity);
  } else {
    o.epoch_jd = b.perihelion_jd;
    o.mean_anomaly = 0;
    o.semi_major_axis = nan;
    o.perihelion_distance = b.perihelion_distance;
  }
  return o;
}

HeliocentricState two_body_state_ecliptic(const ConicOrbit& o, double jd) {
  HeliocentricState s{{nan, nan, nan}, {nan, nan, nan}};
  const double q = o.perihelion_distance, e = o.eccentricity;
  if (!(q > 0) || !(e >= 0) || !std::isfinite(jd) || !std::isfinite(o.epoch_jd)) return s;
  const double dt = jd - o.epoch_jd;
  double tau = dt, alpha = 0;
  if (e < 1) {
    // a in double-double: as published, or q / (1 - e); n = sqrt(GM / a^3).
    const Dd a = std::isfinite(o.semi_major_axis) ? Dd{o.semi_major_axis, 0}
                                                  : div({q, 0}, two_sum(1, -e));
    const Dd n = sqrt_dd(div({gm_sun_au3_day2, 0}, mul(mul(a, a), a)));
    // M = M0 + n dt, less whole turns, to (-pi, pi].
    Dd m = add({o.mean_anomaly, 0}, mul(n, {dt, 0}));
    const double turns = std::nearbyint(m.hi / two_pi_dd.hi);
    m = add(m, mul({-turns, 0}, two_pi_dd));
    double mean = m.hi + m.lo;
    if (mean > pi) mean -= two_pi;
    if (mean <= -pi) mean += two_pi;
    tau = mean / n.hi;
    alpha = 1 / a.hi;
  } else {
    alpha = (1 - e) / q;
  }
  double p[2], v[2];
  perifocal_state(tau, q, e, alpha, p, v);
  const double cw = std::cos(o.argument_of_perihelion), sw = std::sin(o.argument_of_perihelion);
  const double cn = std::cos(o.ascending_node), sn = std::sin(o.ascending_node);
  const double ci = std::cos(o.inclination), si = std::sin(o.inclination);
  const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
  const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
  for (int k = 0; k < 3; ++k) {
    s.position[k] = p[0] * P[k] + p[1] * Q[k];
    s.velocity[k] = v[0] * P[k] + v[1] * Q[k];
  }
  return s;
}

HeliocentricState two_body_state(const ConicOrbit& orbit, double jd) {
  const HeliocentricState ecl = two_body_state_ecliptic(orbit, jd);
  const double c = std::cos(obliquity_j2000), s = std::sin(obliquity_j2000);
  HeliocentricState eq;
  for (auto [from, to] : {std::pair{&ecl.position, &eq.position}, std::pair{&ecl.velocity, &eq.velocity}}) {
    (*to)[0] = (*from)[0];
    (*to)[1] = c * (*from)[1] - s * (*from)[2];
    (*to)[2] = s * (*from)[1] + c * (*from)[2];
  }
  return eq;
}

double small_body_magnitude(const SmallBodyElements& b, double r, double delta, double beta) {
  if (b.kind == SmallBodyKind::asteroid)
    return asteroid_magnitude(r, delta, beta, b.absolute_magnitude, b.slope);
  return comet_magnitude(delta, r, b.absolute_magnitude, 2.5 * b.slope);
}

}  // namespace syzygy
