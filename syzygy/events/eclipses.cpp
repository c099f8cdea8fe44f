/*
 * Finds the next solar or lunar eclipse after a Julian day by stepping through lunation numbers.
 * eclipse_quantities takes a lunation number k, corrects its mean date with periodic terms, and
 * gives gamma and u. From these two values the callers decide whether an eclipse happens and of
 * what kind. solar_eclipse searches integer k from first_new_moon, and lunar_eclipse searches k +
 * 0.5. Both stop at the first lunation that meets their condition, and both give up with kind -1
 * on a non-finite k or after max_lunations.
 */
#include "syzygy/events/eclipses.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/ephem/moon.hpp"
#include "syzygy/time/centuries.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double mean_new_moon_epoch = mean_new_moon_epoch_jde;
constexpr double synodic_month = synodic_month_days;
// An eclipse of each kind occurs at least every 6 lunations; a search longer
// than this can only come from a date far outside the theory's range.
constexpr int max_lunations = 100;

// Radii of the Earth's shadow cones at the Moon's distance (Earth radii): the
// penumbra, the umbra and the limit of totality.
struct ShadowConstants {
  double H0, P0, T0;
};
constexpr ShadowConstants shadow_constants[] = {
    {1.5573, 1.0128, 0.4678},
    {1.5710, 1.0157, 0.4707},  // slightly larger shadow
};
static_assert(std::size(shadow_constants) == 2);

// First lunation number of a search: the first mean new moon more than 0.03
// lunation after jd.
double first_new_moon(double jd) {
  // Example: jd exactly one lunation after the epoch gives floor(1 + 1.03) = 2, so the new moon at
  // jd itself is skipped; jd half a day before the epoch gives floor(-0.0169 + 1.03) = 1.
  return std::floor((jd - mean_new_moon_epoch) / synodic_month + 1.03);
}

}  // namespace

void eclipse_quantities(double k, double& jde, double& u, double& gamma, double& m_prime) {
  // Scales the lunation number down for the small secular correction of the mean date on the next
  // line.
  const double T0 = k / 1236.85;
  jde = mean_new_moon_epoch + synodic_month * k;
  jde = jde + T0 * T0 * (0.0001337 + T0 * (0.00000015 + T0 * 0.00000000073));
  const double T = julian_centuries(jde);
  double Om, D, M, Mp, F, E;
  moon_arguments(T, Om, D, M, Mp, F, E);
  // Kept for lunar_eclipse, which uses it in the Moon's rate of motion n.
  m_prime = Mp;
  // Past this limit no eclipse is possible. gamma = 2 exceeds both callers' thresholds (solar
  // 1.5433 + 0, lunar H0 + 0 below 2), and jde keeps only the mean date with its secular term.
  if (std::fabs(std::sin(F)) >= 0.36) {
    u = 0;
    gamma = 2.0;
    return;
  }
  const double F1 = F - 0.0004651302456564888 * std::sin(Om);  // 0.02665 degrees
  const double A1 = (299.77 + 0.107408 * k - 0.009173 * T * T) * rad_per_deg;

  double S = -0.4075 * std::sin(Mp);
  S += 0.1721 * E * std::sin(M);
  S += 0.0161 * std::sin(2 * Mp);
  S += -0.0097 * std::sin(2 * F1);
  S += 0.0073 * E * std::sin(Mp - M);
  S += -0.0050 * E * std::sin(Mp + M);
  S += -0.0023 * std::sin(Mp - 2 * F1);
  S += 0.0021 * E * std::sin(2 * M);
  S += 0.0012 * std::sin(Mp + 2 * F1);
  S += 0.0006 * E * std::sin(2 * Mp + M);
  S += -0.0004 * std::sin(3 * Mp);
  S += -0.0003 * E * std::sin(M + 2 * F1);
  S += 0.0003 * std::sin(A1);
  S += -0.0002 * E * std::sin(M - 2 * F1);
  S += -0.0002 * E * std::sin(2 * Mp - M);
  S += -0.0002 * std::sin(Om);
  jde += S;

  const double P = 0.2070 * E * std::sin(M) + 0.0024 * E * std::sin(2 * M) - 0.0392 * std::sin(Mp) +
                   0.0116 * std::sin(2 * Mp) - 0.0073 * E * std::sin(Mp + M) + 0.0067 * E * std::sin(Mp - M) +
                   0.0118 * std::sin(2 * F1);
  const double Q = 5.2207 - 0.0048 * E * std::cos(M) + 0.0020 * E * std::cos(2 * M) - 0.3299 * std::cos(Mp) -
                   0.0060 * E * std::cos(Mp + M) + 0.0041 * E * std::cos(Mp - M);
  const double W = std::fabs(std::cos(F1));
  // gamma is an absolute value, so the callers test only its size, never its side.
  gamma = std::fabs((P * std::cos(F1) + Q * std::sin(F1)) * (1 - 0.0048 * W));
  u = 0.0059 + 0.0046 * E * std::cos(M) - 0.0182 * std::cos(Mp) + 0.0004 * std::cos(2 * Mp) -
      0.0005 * std::cos(Mp + M);
}

double solar_eclipse(double jd, double& magnitude, int& kind) {
  double k = first_new_moon(jd);
  double jde = nan, u = 0, gamma = 2, m_prime;
  int lunations = 0;
  do {
    // The check passes with lunations from 0 to 99, so at most 100 lunations are evaluated before
    // giving up.
    if (!std::isfinite(k) || lunations++ == max_lunations) {
      kind = -1;
      return nan;
    }
    eclipse_quantities(k, jde, u, gamma, m_prime);
    k += 1;
  } while (!(gamma <= 1.5433 + u));

  if (gamma < 0.9972) {  // central
    if (u < 0) {
      kind = eclipse_total;
    } else if (u > 0.0047) {
      kind = eclipse_annular;
    } else {
      // Reached only when 0 <= u <= 0.0047. omega shrinks as gamma grows: at gamma 0 it is
      // 0.00464, and at gamma 0.6 it is 0.00371. So u = 0.004 is annular-total at gamma 0 but
      // annular at gamma 0.6.
      const double omega = 0.00464 * std::sqrt(1 - gamma * gamma);
      kind = omega > u ? eclipse_annular_total : eclipse_annular;
    }
  } else if (gamma < 0.9972 + std::fabs(u)) {  // non-central
    // At the Earth's limb the surface lies in the fundamental plane: the
    // umbral cone reaches it (total) when u <= 0, the antumbra (annular) when u > 0.
    kind = u > 0 ? eclipse_noncentral_annular : eclipse_noncentral_total;
  } else {
    kind = eclipse_partial;
    // magnitude is written only for partial eclipses, and the other kinds leave the caller's
    // value. Example: gamma 1.2 and u 0.005 give (1.5483 - 1.2) / 0.5561 ≈ 0.626.
    magnitude = (1.5433 + u - gamma) / (0.5461 + 2 * u);
  }
  return jde;
}

double lunar_eclipse(double jd, int row, double& magnitude, double& semiduration_partial,
                     double& semiduration_total, int& kind) {
  // Checked before shadow_constants is indexed by row.
  if (row != shadow_standard && row != shadow_enlarged) {
    kind = -1;
    return nan;
  }
  const ShadowConstants& c = shadow_constants[row];
  // Adding 0.5 moves from each new moon to the full moon after it.
  double k = first_new_moon(jd) + 0.5;
  double jde = nan, u = 0, gamma = 2, m_prime = 0, mag = 0;
  int found_kind = eclipse_total, lunations = 0;
  do {
    if (!std::isfinite(k) || lunations++ == max_lunations) {
      kind = -1;
      return nan;
    }
    eclipse_quantities(k, jde, u, gamma, m_prime);
    k += 1;
    found_kind = eclipse_total;
    // The umbral magnitude comes first; if it is negative, the penumbral one is tried. Example
    // with the first row, gamma 1.2 and u 0.005: (1.0128 - 0.005 - 1.2) / 0.545 < 0, so the
    // penumbral value is (1.5573 + 0.005 - 1.2) / 0.545 ≈ 0.665.
    mag = (c.P0 - u - gamma) / 0.545;
    if (mag < 0) {
      found_kind = eclipse_penumbral;
      mag = (c.H0 + u - gamma) / 0.545;
    }
  } while (!(mag > 0));

  // The radii below are divided by n, so the semidurations come out in days.
  const double n = 24 * (0.5458 + 0.04 * std::cos(m_prime));  // per day
  if (found_kind == eclipse_total) {
    const double P = c.P0 - u, Tt = c.T0 - u;
    // Total only when gamma lies inside Tt; otherwise the umbral eclipse becomes partial, and
    // semiduration_total is left unwritten.
    if (gamma < Tt) semiduration_total = std::sqrt(Tt * Tt - gamma * gamma) / n;
    else found_kind = eclipse_partial;
    semiduration_partial = gamma < P ? std::sqrt(P * P - gamma * gamma) / n : 0;
  } else {
    const double H = c.H0 + u;
    // A penumbral eclipse writes its semiduration into semiduration_partial, and
    // semiduration_total is not written.
    semiduration_partial = gamma < H ? std::sqrt(H * H - gamma * gamma) / n : 0;
  }
  magnitude = mag;
  kind = found_kind;
  return jde;
}

}  // namespace syzygy
