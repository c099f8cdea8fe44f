/*
 * Nutation in longitude and obliquity comes from a 63-row series whose arguments are five
 * polynomial fundamental angles. A polynomial in T/100 gives the mean obliquity, and apparent
 * sidereal time is built on both. nutation_with forms every argument first, gets all sines and
 * cosines from one call to the supplied routine, and then sums in table order. nutation fixes that
 * routine to series_sincos. nutation_obliquity and apparent_sidereal_time both go through
 * nutation, so they share its results.
 */
#include "syzygy/reduce/nutation.hpp"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/ephem/internal/series_kernel.hpp"
#include "syzygy/reduce/internal/nutation_series.hpp"
#include "syzygy/time/sidereal.hpp"

namespace syzygy {

namespace {

// Fundamental arguments of the nutation: degrees, T in Julian centuries.
constexpr double elongation_poly[] = {297.8503631, 445267.11148, -0.0019142, 5.278e-6};
constexpr double sun_anomaly_poly[] = {357.5277233, 35999.05034, -0.0001603, -3.33e-6};
constexpr double moon_anomaly_poly[] = {134.9629814, 477198.8673981, 0.0086972, 1.778e-5};
constexpr double latitude_arg_poly[] = {93.2719103, 483202.0175381, -0.0036825, 3.056e-6};
constexpr double node_poly[] = {125.0445222, -1934.1362608, 0.00207833, 2.22e-6};

// One row of the series: argument multiples, then per-century polynomials for dpsi and deps.
struct NutationTerm {
  signed char d, m, mp, f, om;  // multiples of D, M, M', F, Omega
  double sin0, sin1;            // dpsi: arcsec, arcsec per century
  double cos0, cos1;            // deps: arcsec, arcsec per century
};
// Rows are summed in this order, so reordering them changes the rounding.
constexpr NutationTerm nutation_terms[] = {  // summation order
    {0, 0, 0, 0, 1, -17.1996, -0.01742, 9.2025, 0.00089},
    {-2, 0, 0, 2, 2, -1.3187, -0.00016, 0.5736, -0.00031},
    {0, 0, 0, 2, 2, -0.2274, -0.00002, 0.0977, -0.00005},
    {0, 0, 0, 0, 2, 0.2062, 0.00002, -0.0895, 0.00005},
    {0, 1, 0, 0, 0, 0.1426, -0.00034, 0.0054, -0.00001},
    {0, 0, 1, 0, 0, 0.0712, 0.00001, -0.0007, 0},
    {-2, 1, 0, 2, 2, -0.0517, 0.00012, 0.0224, -0.00006},
    {0, 0, 0, 2, 1, -0.0386, -0.00004, 0.02, 0},
    {0, 0, 1, 2, 2, -0.0301, 0, 0.0129, -0.00001},
    {-2, -1, 0, 2, 2, 0.0217, -0.00005, -0.0095, 0.00003},
    {-2, 0, 1, 0, 0, -0.0158, 0, 0, 0},
    {-2, 0, 0, 2, 1, 0.0129, 0.00001, -0.007, 0},
    {0, 0, -1, 2, 2, 0.0123, 0, -0.0053, 0},
    {2, 0, 0, 0, 0, 0.0063, 0, 0, 0},
    {0, 0, 1, 0, 1, 0.0063, 0.00001, -0.0033, 0},
    {2, 0, -1, 2, 2, -0.0059, 0, 0.0026, 0},
    {0, 0, -1, 0, 1, -0.0058, -0.00001, 0.0032, 0},
    {0, 0, 1, 2, 1, -0.0051, 0, 0.0027, 0},
    {-2, 0, 2, 0, 0, 0.0048, 0, 0, 0},
    {0, 0, -2, 2, 1, 0.0046, 0, -0.0024, 0},
    {2, 0, 0, 2, 2, -0.0038, 0, 0.0016, 0},
    {0, 0, 2, 2, 2, -0.0031, 0, 0.0013, 0},
    {0, 0, 2, 0, 0, 0.0029, 0, 0, 0},
    {-2, 0, 1, 2, 2, 0.0029, 0, -0.0012, 0},
    {0, 0, 0, 2, 0, 0.0026, 0, 0, 0},
    {-2, 0, 0, 2, 0, -0.0022, 0, 0, 0},
    {0, 0, -1, 2, 1, 0.0021, 0, -0.001, 0},
    {0, 2, 0, 0, 0, 0.0017, -0.00001, 0, 0},
    {2, 0, -1, 0, 1, 0.0016, 0, -0.0008, 0},
    {-2, 2, 0, 2, 2, -0.0016, 0.00001, 0.0007, 0},
    {0, 1, 0, 0, 1, -0.0015, 0, 0.0009, 0},
    {-2, 0, 1, 0, 1, -0.0013, 0, 0.0007, 0},
    {0, -1, 0, 0, 1, -0.0012, 0, 0.0006, 0},
    {0, 0, 2, -2, 0, 0.0011, 0, 0, 0},
    {2, 0, -1, 2, 1, -0.001, 0, 0.0005, 0},
    {2, 0, 1, 2, 2, -0.0008, 0, 0.0003, 0},
    {0, 1, 0, 2, 2, 0.0007, 0, -0.0003, 0},
    {-2, 1, 1, 0, 0, -0.0007, 0, 0, 0},
    {0, -1, 0, 2, 2, -0.0007, 0, 0.0003, 0},
    {2, 0, 0, 2, 1, -0.0007, 0, 0.0003, 0},
    {2, 0, 1, 0, 0, 0.0006, 0, 0, 0},
    {-2, 0, 2, 2, 2, 0.0006, 0, -0.0003, 0},
    {-2, 0, 1, 2, 1, 0.0006, 0, -0.0003, 0},
    {2, 0, -2, 0, 1, -0.0006, 0, 0.0003, 0},
    {2, 0, 0, 0, 1, -0.0006, 0, 0.0003, 0},
    {0, -1, 1, 0, 0, 0.0005, 0, 0, 0},
    {-2, -1, 0, 2, 1, -0.0005, 0, 0.0003, 0},
    {-2, 0, 0, 0, 1, -0.0005, 0, 0.0003, 0},
    {0, 0, 2, 2, 1, -0.0005, 0, 0.0003, 0},
    {0, 0, -2, 2, 2, -0.0003, 0, 0, 0},
    {-2, 0, 2, 0, 1, 0.0004, 0, 0, 0},
    {-2, 1, 0, 2, 1, 0.0004, 0, 0, 0},
    {0, -1, 1, 2, 2, -0.0003, 0, 0, 0},
    {2, -1, -1, 2, 2, -0.0003, 0, 0, 0},
    {0, 0, 3, 2, 2, -0.0003, 0, 0, 0},
    {2, -1, 0, 2, 2, -0.0003, 0, 0, 0},
    {-1, -1, 1, 0, 0, -0.0003, 0, 0, 0},
    {-1, 0, 1, 0, 0, -0.0004, 0, 0, 0},
    {-2, 1, 0, 0, 0, -0.0004, 0, 0, 0},
    {0, 0, 1, -2, 0, 0.0004, 0, 0, 0},
    {1, 0, 0, 0, 0, -0.0004, 0, 0, 0},
    {0, 1, 1, 0, 0, -0.0003, 0, 0, 0},
    {0, 0, 1, 2, 0, 0.0003, 0, 0, 0},
};
// A compile-time guard, so that edits to the table cannot silently change its size.
static_assert(std::size(nutation_terms) == 63);

// Every row has a sine coefficient; 38 rows also have a cosine coefficient.
constexpr bool rows_well_formed() {
  int with_cos = 0;
  for (const NutationTerm& t : nutation_terms) {
    if (t.sin0 == 0) return false;
    with_cos += t.cos0 != 0;
  }
  return with_cos == 38;
}
static_assert(rows_well_formed());

// Mean obliquity, arcsec, in powers of U = T / 100.
constexpr double obliquity_poly[] = {84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67,
                                     -39.05,    7.12,     27.87, 5.79,    2.45};
static_assert(std::size(obliquity_poly) == 11);

// The second argument to poly_eval is the degree (3 for four coefficients). Degrees are converted
// to radians before reduce_2pi is applied.
double angle_from_poly(const double c[], double T) { return reduce_2pi(poly_eval(c, 3, T) * rad_per_deg); }
}  // namespace

namespace internal {

void nutation_with(double T, SincosFn sincos, double& dpsi, double& deps) {
  const double om = angle_from_poly(node_poly, T);
  const double m = angle_from_poly(sun_anomaly_poly, T);
  const double mp = angle_from_poly(moon_anomaly_poly, T);
  const double f = angle_from_poly(latitude_arg_poly, T);
  const double d = angle_from_poly(elongation_poly, T);
  constexpr std::size_t n = std::size(nutation_terms);
  // There are 63 entries each, on the stack, laid out for one batched sincos call.
  double arg[n], sin_arg[n], cos_arg[n];
  for (std::size_t i = 0; i < n; ++i) {
    const NutationTerm& t = nutation_terms[i];
    arg[i] = t.d * d + t.m * m + t.mp * mp + t.f * f + t.om * om;
  }
  // The caller chooses the routine. The sums below only read sin_arg and cos_arg.
  sincos(arg, sin_arg, cos_arg, n);
  double sum_psi = 0, sum_eps = 0;  // arcsec, in table order
  for (std::size_t i = 0; i < n; ++i) {
    const NutationTerm& t = nutation_terms[i];
    sum_psi += (t.sin0 + t.sin1 * T) * sin_arg[i];
    // Rows with a zero cos0 add nothing to deps, so they are skipped.
    if (t.cos0 != 0) sum_eps += (t.cos0 + t.cos1 * T) * cos_arg[i];
  }
  dpsi = sum_psi * rad_per_arcsec;
  deps = sum_eps * rad_per_arcsec;
}

}  // namespace internal

void nutation(double T, double& dpsi, double& deps) { internal::nutation_with(T, internal::series_sincos, dpsi, deps); }

double mean_obliquity(double T) { return poly_eval(obliquity_poly, 10, T / 100) * rad_per_arcsec; }

NutationObliquity nutation_obliquity(double T) {
  NutationObliquity o;
  nutation(T, o.dpsi, o.deps);
  o.eps0 = mean_obliquity(T);
  // True obliquity is the mean obliquity plus the nutation in obliquity.
  o.eps = o.eps0 + o.deps;
  return o;
}

double apparent_sidereal_time(double T_ut, double T_tt) {
  const NutationObliquity o = nutation_obliquity(T_tt);
  // The equation of the equinoxes here uses the true obliquity o.eps. The nutation is taken at
  // T_tt, and the mean sidereal time at T_ut.
  return reduce_2pi(mean_sidereal_time(T_ut) + o.dpsi * std::cos(o.eps));
}

}  // namespace syzygy
