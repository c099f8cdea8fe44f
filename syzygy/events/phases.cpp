/*
 * Finds the instant of a principal phase of the Moon from a lunation number. moon_phase picks the
 * lunation number k from the given Julian Day and evaluates the five lunation polynomials: the
 * mean phase, plus M, M', F and Omega. It then adds the Omega correction, the periodic sum of
 * phase_terms (its coefficient column chosen by phase), the quarter correction W for quarters
 * only, and fourteen planetary-argument terms. All tables are constexpr and no state is shared
 * between calls.
 */
#include "syzygy/events/phases.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {


// p0 + p1 k + T^2 (p2 + T (p3 + T p4)), k the lunation number, T = k/1236.85.
struct LunationPolynomial {
  double p0, p1, p2, p3, p4;  // row 0: days; rows 1-4: degrees
};
// Row order matters: lunation_polynomial's row argument indexes this array directly, so row 0 must
// stay the mean phase and rows 1-4 the angles.
constexpr LunationPolynomial lunation_polynomials[] = {
    {mean_new_moon_epoch_jde, synodic_month_days, 0.0001337, 0.00000015, 0.00000000073},  // mean phase
    {2.5534, 29.10535669, -0.0000218, -0.00000011, 0},                     // M
    {201.5643, 385.81693528, 0.0107438, 0.00001239, -0.000000058},         // M'
    {160.7108, 390.67050274, -0.0016341, -0.00000227, 0.000000011},        // F
    {124.7746, -1.5637558, 0.0020691, 0.00000215, 0},                      // Omega
};
static_assert(std::size(lunation_polynomials) == 5);

// coefficient(column) x E^e_power x sin(m_M M + m_Mp M' + m_F F).
struct PhaseTerm {
  signed char m_M, m_Mp, m_F;      // multiples of M, M', F
  signed char e_power;             // power of the eccentricity factor E
  // One column per kind of phase; both quarters share the quarter column.
  double new_moon, full_moon, quarter;  // days
};
// Terms are added in this order, so reordering them can change the last bits of the sum.
constexpr PhaseTerm phase_terms[] = {  // summation order
    {0, 1, 0, 0, -0.40720, -0.40614, -0.62801},
    {1, 0, 0, 1, 0.17241, 0.17302, 0.17172},
    {0, 2, 0, 0, 0.01608, 0.01614, 0.00862},
    {0, 0, 2, 0, 0.01039, 0.01043, 0.00804},
    {-1, 1, 0, 1, 0.00739, 0.00734, 0.00454},
    {1, 1, 0, 1, -0.00514, -0.00515, -0.01183},
    {2, 0, 0, 2, 0.00208, 0.00209, 0.00204},
    {0, 1, -2, 0, -0.00111, -0.00111, -0.00180},
    {0, 1, 2, 0, -0.00057, -0.00057, -0.00070},
    {1, 2, 0, 1, 0.00056, 0.00056, 0.00027},
    {0, 3, 0, 0, -0.00042, -0.00042, -0.00040},
    {1, 0, 2, 1, 0.00042, 0.00042, 0.00032},
    {1, 0, -2, 1, 0.00038, 0.00038, 0.00032},
    {-1, 2, 0, 1, -0.00024, -0.00024, -0.00034},
    {2, 1, 0, 0, -0.00007, -0.00007, -0.00028},
    {0, 2, -2, 0, 0.00004, 0.00004, 0.00002},
    {3, 0, 0, 0, 0.00004, 0.00004, 0.00003},
    {1, 1, -2, 0, 0.00003, 0.00003, 0.00003},
    {0, 2, 2, 0, 0.00003, 0.00003, 0.00004},
    {1, 1, 2, 0, -0.00003, -0.00003, -0.00004},
    {-1, 1, 2, 1, 0.00003, 0.00003, 0.00002},
    {-1, 1, -2, 0, -0.00002, -0.00002, -0.00005},
    {1, 3, 0, 0, -0.00002, -0.00002, -0.00002},
    {0, 4, 0, 0, 0.00002, 0.00002, 0},
    {-2, 1, 0, 0, 0, 0, 0.00004},
};
static_assert(std::size(phase_terms) == 25);

// Planetary arguments A1..A14 = base + rate k (degrees; the first also gets
// -0.009173 T^2), each contributing coefficient x sin A; the coefficients
// decrease from A1 to A14.
struct PlanetaryArgument {
  double base;         // degrees
  double rate;         // degrees per lunation
  double coefficient;  // days
};
constexpr PlanetaryArgument planetary_arguments[] = {
    {299.77, 0.107408, 0.000325},  {251.88, 0.016321, 0.000165},  {251.83, 26.651886, 0.000164},
    {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110},  {141.74, 53.303771, 0.000062},
    {207.14, 2.453732, 0.000060},  {154.84, 7.306860, 0.000056},  {34.52, 27.261239, 0.000047},
    {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040},  {161.72, 24.198154, 0.000037},
    {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023},
};
static_assert(std::size(planetary_arguments) == 14);

constexpr double mean_new_moon_epoch = mean_new_moon_epoch_jde;
constexpr double synodic_month = synodic_month_days;

}  // namespace

double lunation_polynomial(int row, double k, double T) {
  if (row < 0 || row >= static_cast<int>(std::size(lunation_polynomials)))
    return std::numeric_limits<double>::quiet_NaN();
  const LunationPolynomial& p = lunation_polynomials[row];
  // Horner form for the T-terms; at k = 0, T = 0 the result is p0 exactly, which the tests compare
  // with equality.
  const double linear = p.p0 + p.p1 * k;
  return linear + T * T * (p.p2 + T * (p.p3 + T * p.p4));
}

double moon_phase(double jd, int phase) {
  if (phase < phase_new_moon || phase > phase_last_quarter) return std::numeric_limits<double>::quiet_NaN();
  // Counts whole mean lunations since the epoch up to jd + 1 day, then adds the quarter offset.
  // For jd = epoch - 1 the quotient is 0, so k = 0, and the full moon uses k = 0.5.
  double k = std::floor((jd + 1.0 - mean_new_moon_epoch) / synodic_month) + 0.25 * phase;
  // The new moon returned closes the lunation: in that example k becomes 1, not 0.
  if (phase == phase_new_moon) k += 1;
  const double T = k / 1236.85;

  double jde = lunation_polynomial(0, k, T);
  const double M = reduce_2pi(lunation_polynomial(1, k, T) * rad_per_deg);
  const double Mp = reduce_2pi(lunation_polynomial(2, k, T) * rad_per_deg);
  const double F = reduce_2pi(lunation_polynomial(3, k, T) * rad_per_deg);
  const double Om = reduce_2pi(lunation_polynomial(4, k, T) * rad_per_deg);
  // This Omega term applies to every phase, before the periodic sum.
  jde -= 0.00017 * std::sin(Om);

  // E multiplies terms containing M, once or twice according to e_power; it is 1 at k = 0.
  const double E = 1 - T * (0.002516 + 0.0000074 * T);
  const double E2 = E * E;
  double S = 0;
  for (const PhaseTerm& t : phase_terms) {
    double s = std::sin(t.m_M * M + t.m_Mp * Mp + t.m_F * F);
    if (t.e_power == 1) s *= E;
    else if (t.e_power == 2) s *= E2;
    // Column choice: phase 0 takes new_moon, phase 2 takes full_moon, and phases 1 and 3 both take
    // quarter.
    const double c = phase == phase_new_moon ? t.new_moon : phase == phase_full_moon ? t.full_moon : t.quarter;
    S += c * s;
  }
  jde += S;

  if (phase == phase_first_quarter || phase == phase_last_quarter) {
    const double W = 0.00306 - 0.00038 * E * std::cos(M) + 0.00026 * std::cos(Mp) -
                     0.00002 * std::cos(Mp - M) + 0.00002 * std::cos(Mp + M) +
                     0.00002 * std::cos(2 * F);
    // W is added at first quarter and subtracted at last quarter.
    jde += phase == phase_first_quarter ? W : -W;
  }

  for (std::size_t j = 0; j < std::size(planetary_arguments); ++j) {
    const PlanetaryArgument& a = planetary_arguments[j];
    double A = a.base + a.rate * k;
    // Only A1 carries the T^2 term; the other arguments are linear in k.
    if (j == 0) A -= 0.009173 * T * T;
    jde += a.coefficient * std::sin(A * rad_per_deg);
  }
  // JDE in TT, without any Delta-T; callers convert to UT themselves.
  return jde;
}

}  // namespace syzygy
