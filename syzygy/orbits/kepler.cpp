#include "syzygy/orbits/kepler.hpp"

#include <cmath>

#include "syzygy/core/math.hpp"

namespace syzygy {

namespace {
constexpr double gauss_k = 0.01720209895;      // AU^1.5 per day, solar mass 1
constexpr double parabolic_k = 0.03649116245;  // 3k / sqrt(2)
constexpr double days_per_century = 36525.0;
constexpr int newton_cap = 100;  // iteration cap of the elliptic and parabolic solvers
}  // namespace

double true_anomaly_elliptic(double M, double e) {
  M = reduce_pm_pi(M);
  double E = M;
  if (e > 0.97 && std::fabs(M) < 0.6) {
    // Starting value near perihelion of a very eccentric orbit, from a cubic
    // approximation of Kepler's equation.
    const double alpha = (1.0 - e) / (4.0 * e + 0.5);
    const double beta = M / (8.0 * e + 1.0);
    const double w = std::sqrt(alpha * alpha + beta * beta);
    const double z = beta >= 0.0 ? std::pow(beta + w, 1.0 / 3.0) : -std::pow(w - beta, 1.0 / 3.0);
    const double s0 = z - alpha / 2.0;
    const double s = s0 * (1.0 - 0.078 * s0 * s0 * s0 * s0 / (1.0 + e));
    E = M + e * s * (3.0 - 4.0 * s * s);
  }
  for (int n = 0; n < newton_cap; ++n) {
    const double dE = (M + e * std::sin(E) - E) / (1.0 - e * std::cos(E));
    E += dE;
    if (std::fabs(dE) <= 0.000001) break;
  }
  return 2.0 * std::atan(std::sqrt((1.0 + e) / (1.0 - e)) * std::tan(E / 2.0));
}

double true_anomaly_parabolic(double dt, double q) {
  const double W = parabolic_k * (days_per_century * dt) / (q * std::sqrt(q));
  double s = W / 3.0;
  for (int n = 0; n < newton_cap; ++n) {
    const double ds = (W - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
    s += ds;
    if (std::fabs(ds) <= 0.000001) break;
  }
  return 2.0 * std::atan(s);
}

double true_anomaly_near_parabolic(double dt, double q, double e) {
  double s = std::tan(true_anomaly_parabolic(dt, q) / 2.0);
  const double gamma = (1.0 - e) / (1.0 + e);
  const double Q = gauss_k * std::sqrt((1.0 + e) / q) / (2.0 * q) * (days_per_century * dt);
  // Newton's method on s = Q + s * sum_k (k - (k + 1) gamma) z_k / (2k + 1),
  // z_1 = -s^2, z_(k+1) = -z_k gamma s^2.
  for (int pass = 1; pass <= 49; ++pass) {
    const double s0 = s;
    double F = Q, dF = 0.0, z = -s0 * s0;
    for (int k = 1; k <= 49; ++k) {
      const double g = k - (k + 1) * gamma;
      F += g * z * s0 / (2 * k + 1);
      dF += g * z;
      z = -z * gamma * s0 * s0;
      if (std::fabs(z) <= 0.00000001) break;
    }
    const double delta = (F - s0) / (dF - 1.0);
    s = s0 - delta;
    if (std::fabs(delta) <= 0.00001) break;
  }
  return 2.0 * std::atan(s);
}

}  // namespace syzygy
